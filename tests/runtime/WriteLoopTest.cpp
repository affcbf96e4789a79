/*
 * Runs the write loop against scripted answers and checks its result, the bytes that arrived and
 * the part still pending. The result is 0 on success and an error number otherwise. Each test sets
 * its script before calling, since the writer is shared and the fixture does not reset it.
 */
#include "runtime/WriteLoop.hpp"

#include "ScriptedWriter.hpp"

#include <cerrno>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>

namespace runtime {
namespace {

struct WriteLoopTest : testing::Test {
    // A real descriptor that can take data, for the wait after EAGAIN.
    int pipeEnds[2] = {-1, -1};
    ScriptedWriter& writer = ScriptedWriter::instance();

    // The scripted writer puts nothing into the pipe, so it has room and a wait for the write end
    // finishes at once.
    void SetUp() override { ASSERT_EQ(pipe(pipeEnds), 0); }
    void TearDown() override
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }

    // The span belongs to the caller, so a test can see what the loop left in it.
    int writeAllOf(std::string_view bytes, std::span<const char>& pending)
    {
        pending = std::span<const char>(bytes.data(), bytes.size());
        return writeAll(pipeEnds[1], pending, ScriptedWriter::write);
    }
};

TEST_F(WriteLoopTest, PartialWritesInterruptionsAndRefusalsStillDeliverEveryByteOnce)
{
    // 5, 3 and 1 bytes are taken around the two refusals. A sixth request, past the end of the
    // script, takes the last 3 of the 12.
    writer.reset({{5, 0}, {0, EINTR}, {3, 0}, {0, EAGAIN}, {1, 0}});
    std::span<const char> pending;
    EXPECT_EQ(writeAllOf("hello world\n", pending), 0);
    EXPECT_EQ(writer.arrived(), "hello world\n");
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(writer.requests().size(), 6U);
    EXPECT_EQ(writer.requests()[1], " world\n"); // the interrupted request is repeated as it was
}

TEST_F(WriteLoopTest, AnErrorStopsTheLoopAndLeavesWhatWasNotTaken)
{
    writer.reset({{4, 0}, {0, EIO}});
    std::span<const char> pending;
    EXPECT_EQ(writeAllOf("hello world\n", pending), EIO);
    // "hell" was taken before the error, so 8 bytes remain.
    EXPECT_EQ(std::string_view(pending.data(), pending.size()), "o world\n");
}

TEST_F(WriteLoopTest, ADescriptorThatTakesNothingCountsAsFull)
{
    // A result of zero is neither progress nor an error. Repeating the request could go on
    // forever, so the loop must give up after one.
    writer.reset({{0, 0}});
    std::span<const char> pending;
    EXPECT_EQ(writeAllOf("hello", pending), ENOSPC);
    EXPECT_EQ(writer.requests().size(), 1U);
}

} // namespace
} // namespace runtime
