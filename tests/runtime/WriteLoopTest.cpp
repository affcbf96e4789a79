/*
 * Checks the loops that push bytes, or the pieces of an iovec array, through a write function
 * until all are taken or an error ends them. ScriptedWriter plays that function: a script entry
 * gives the bytes to take, an errno value and a false count to answer with. The tests compare the
 * returned error, 0 on success, with the requests made and the bytes that arrived or stayed
 * pending. The fixture does not reset the shared writer, so each test sets its script first.
 */
#include "runtime/WriteLoop.hpp"

#include "ScriptedWriter.hpp"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace runtime {
namespace {

struct WriteLoopTest : testing::Test {
    // A real descriptor that can take data, for the wait after EAGAIN.
    int pipeEnds[2] = {-1, -1};
    ScriptedWriter& writer = ScriptedWriter::instance();

    // ScriptedWriter ignores the descriptor, so the pipe stays empty and its write end is ready at
    // once for a loop that waits on it.
    void SetUp() override { ASSERT_EQ(pipe(pipeEnds), 0); }
    void TearDown() override
    {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }

    // `pending` belongs to the caller, who can see afterwards how far writeAll moved it past the
    // bytes taken.
    int writeAllOf(std::string_view bytes, std::span<const char>& pending)
    {
        pending = std::span<const char>(bytes.data(), bytes.size());
        return writeAll(pipeEnds[1], pending, ScriptedWriter::write);
    }
};

TEST_F(WriteLoopTest, PartialWritesInterruptionsAndRefusalsStillDeliverEveryByteOnce)
{
    // Takes "hello", is interrupted, takes " wo", is refused, takes "r"; the script is then used
    // up and the sixth request delivers "ld\n".
    writer.reset({{5, 0, 0}, {0, EINTR, 0}, {3, 0, 0}, {0, EAGAIN, 0}, {1, 0, 0}});
    std::span<const char> pending;
    EXPECT_EQ(writeAllOf("hello world\n", pending), 0);
    EXPECT_EQ(writer.arrived(), "hello world\n");
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(writer.requests().size(), 6U);
    EXPECT_EQ(writer.requests()[1], " world\n"); // the interrupted request is repeated as it was
}

TEST_F(WriteLoopTest, AnErrorStopsTheLoopAndLeavesWhatWasNotTaken)
{
    writer.reset({{4, 0, 0}, {0, EIO, 0}});
    std::span<const char> pending;
    EXPECT_EQ(writeAllOf("hello world\n", pending), EIO);
    EXPECT_EQ(std::string_view(pending.data(), pending.size()), "o world\n");
}

TEST_F(WriteLoopTest, AnswersThatNoRequestCanTakeAreFailures)
{
    const struct {
        const char* name = nullptr;
        ScriptedWriter::Step answer;
        int error = 0;
    } cases[] = {
        // A device that takes nothing would otherwise hold the loop for ever.
        {"nothing taken", {0, 0, 0}, ENOSPC},
        {"more taken than offered", {5, 0, 6}, EIO},
    };
    // The second answer claims 6 bytes of the 5 offered; believing it would move `pending` past
    // its end.
    for (const auto& c : cases) {
        writer.reset({c.answer});
        std::span<const char> pending;
        EXPECT_EQ(writeAllOf("hello", pending), c.error) << c.name;
        EXPECT_EQ(writer.requests().size(), 1U) << c.name;
    }
}

// A report's pieces, an empty one among them, as fresh iovecs.
struct ReportPieces {
    std::array<std::string, 5> bytes{"hello", "", ": ", "Prelude.undefined", "\n"};
    std::array<iovec, 5> pieces{};

    ReportPieces()
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The iovecs point into this object's own strings, so a copy of it would still refer
            // to the original's bytes.
            pieces.at(i) = {bytes.at(i).data(), bytes.at(i).size()};
        }
    }
};

TEST_F(WriteLoopTest, PiecesLeaveInOneRequestAndPartialRequestsGoOnWithTheRest)
{
    ReportPieces whole;
    writer.reset();
    EXPECT_EQ(writeAllPieces(pipeEnds[1], whole.pieces, ScriptedWriter::writev), 0);
    EXPECT_EQ(writer.requests(), std::vector<std::string>{"hello: Prelude.undefined\n"});

    ReportPieces disturbed;
    // The first request ends inside the third piece, after "hello:". The two failures leave the
    // rest as it was, then " Pr" is taken, which ends inside the fourth piece.
    writer.reset({{6, 0, 0}, {0, EINTR, 0}, {0, EAGAIN, 0}, {3, 0, 0}});
    EXPECT_EQ(writeAllPieces(pipeEnds[1], disturbed.pieces, ScriptedWriter::writev), 0);
    EXPECT_EQ(writer.arrived(), "hello: Prelude.undefined\n");
    EXPECT_EQ(writer.requests().at(1), " Prelude.undefined\n");
    EXPECT_EQ(writer.requests().back(), "elude.undefined\n");
}

TEST_F(WriteLoopTest, PiecesStopAtAnErrorOrAnImpossibleAnswer)
{
    const struct {
        ScriptedWriter::Step answer;
        int error = 0;
    } cases[] = {
        {{0, EPIPE, 0}, EPIPE}, {{0, 0, 0}, ENOSPC}, {{2, 0, 30}, EIO}, // 24 bytes were offered
    };
    for (const auto& c : cases) {
        ReportPieces report;
        // Two bytes are taken first, so the failing answer meets a report that is already partly
        // sent. A count of two requests shows that nothing was tried after it.
        writer.reset({{2, 0, 0}, c.answer});
        EXPECT_EQ(writeAllPieces(pipeEnds[1], report.pieces, ScriptedWriter::writev), c.error);
        EXPECT_EQ(writer.requests().size(), 2U);
    }
}

} // namespace
} // namespace runtime
