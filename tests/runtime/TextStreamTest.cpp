/*
 * Runs text through a TextStream whose write function is ScriptedWriter::write, so the tests see
 * both the requests made and the bytes that arrived. Text passes through a character buffer and an
 * encoder into a byte buffer. The tests pin down when those bytes leave: under full and line
 * buffering, for long texts, for a character set with shift states, and when writes are partial or
 * fail. The writer is one shared object, so a script must be set before the stream writes.
 */
#include "runtime/TextStream.hpp"

#include "runtime/Failure.hpp"

#include "ScriptedWriter.hpp"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace runtime {
namespace {

struct TextStreamTest : testing::Test {
    ScriptedWriter& writer = ScriptedWriter::instance();

    // The writer outlives each test, so a script or record left by the previous one must go first.
    void SetUp() override { writer.reset(); }

    static constexpr std::size_t byteCapacity = 8192;
    std::array<char, 2048> characters{};
    std::array<char, byteCapacity> bytes{};

    std::unique_ptr<TextStream> stream(TextStream::Buffering buffering,
                                       const char* characterSet = "UTF-8",
                                       std::size_t byteRoom = byteCapacity)
    {
        // The byte buffer is a view of the fixture's array: streams made in one test share it, so
        // one must be flushed before the next is used. `byteRoom` may be at most 8192, the extent
        // that first() can take from.
        return std::make_unique<TextStream>(
            1, "<test>", buffering, Encoder::forCharacterSet(characterSet), ScriptedWriter::write,
            TextStream::Buffers{characters, std::span(bytes).first(byteRoom)});
    }
};

TEST_F(TextStreamTest, FullyBufferedLineWaitsForTheFlushAndLeavesInOneRequest)
{
    auto out = stream(TextStream::Buffering::Full);
    out->writeText("hello world", true);
    EXPECT_TRUE(writer.requests().empty());
    out->flush();
    ASSERT_EQ(writer.requests().size(), 1U);
    EXPECT_EQ(writer.requests()[0], "hello world\n");
    out->flush();
    EXPECT_EQ(writer.requests().size(), 1U); // nothing left to write
}

TEST_F(TextStreamTest, LineBufferedStreamWritesEachLineAtItsLineEnd)
{
    auto out = stream(TextStream::Buffering::Line);
    out->writeText("hello world", true);
    out->writeText("one\ntwo", false);
    EXPECT_EQ(writer.requests(), (std::vector<std::string>{"hello world\n", "one\n"}));
    out->flush();
    EXPECT_EQ(writer.requests().back(), "two");
}

TEST_F(TextStreamTest, LongTextsLeaveInFullByteBuffersAndInOrder)
{
    // Two-byte characters: the text is four character buffers long and, once
    // encoded, two byte buffers.
    const std::string text(byteCapacity, '\xE9');
    auto out = stream(TextStream::Buffering::Full);
    out->writeText(text, true);
    ASSERT_EQ(writer.requests().size(), 2U);
    for (const std::string& request : writer.requests()) {
        EXPECT_EQ(request.size(), byteCapacity);
    }
    // The encoded text left without a flush; only the line feed added by writeText still waits.
    out->flush();
    ASSERT_EQ(writer.requests().size(), 3U);
    EXPECT_EQ(writer.requests()[2], "\n");
    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        expected += "\xC3\xA9";
    }
    EXPECT_EQ(writer.arrived(), expected + "\n");
}

// In UTF-7-IMAP a line feed is a shifted sequence, "&AAo", that only the
// return to the initial state, "-", completes.
TEST_F(TextStreamTest, EveryFlushEndsTheConversionOfASetWithShiftStates)
{
    auto full = stream(TextStream::Buffering::Full, "UTF-7-IMAP");
    full->writeText("hello world", true);
    full->flush();
    EXPECT_EQ(writer.requests(), (std::vector<std::string>{"hello world&AAo-"}));

    writer.reset();
    auto line = stream(TextStream::Buffering::Line, "UTF-7-IMAP");
    line->writeText("one\ntwo", true);
    EXPECT_EQ(writer.requests(), (std::vector<std::string>{"one&AAo-", "two&AAo-"}));
}

TEST_F(TextStreamTest, TheEndOfAConversionFollowsItsBytesWhateverRoomIsLeft)
{
    // The whole output is 16 bytes, 11 of text and 5 of "&AAo-". Room for 15 holds all but the
    // closing "-", 16 fits exactly, 17 leaves one byte over, and 4 is just the length of "&AAo".
    for (std::size_t room = 4; room <= 17; ++room) {
        writer.reset();
        auto out = stream(TextStream::Buffering::Full, "UTF-7-IMAP", room);
        out->writeText("hello world", true);
        out->flush();
        EXPECT_EQ(writer.arrived(), "hello world&AAo-") << room << " bytes of room";
    }
}

TEST_F(TextStreamTest, PartialWritesDeliverTheLineOnce)
{
    // Takes "hello", is interrupted, takes " w", then takes the remaining "orld\n" whole because
    // the script has ended.
    writer.reset({{5, 0, 0}, {0, EINTR, 0}, {2, 0, 0}});
    auto out = stream(TextStream::Buffering::Line);
    out->writeText("hello world", true);
    EXPECT_EQ(writer.arrived(), "hello world\n");
}

TEST_F(TextStreamTest, AFailedWriteNamesTheStreamAndDropsTheRefusedBytes)
{
    writer.reset({{3, 0, 0}, {0, EIO, 0}});
    auto out = stream(TextStream::Buffering::Line);
    try {
        out->writeText("hello world", true);
        FAIL() << "the write succeeded";
    } catch (const IOFailure& failure) {
        EXPECT_EQ(failure.details().stream->identity, out.get());
        EXPECT_EQ(failure.details().errorNumber, EIO);
        EXPECT_EQ(failure.text().view(),
                  "<test>: commitBuffer: hardware fault (Input/output error)");
    }
    // The first request took "hel" and the second failed; a stream that still held "lo world\n"
    // would make a third request here.
    out->flush();
    EXPECT_EQ(writer.requests().size(), 2U);
    EXPECT_EQ(writer.arrived(), "hel");
}

} // namespace
} // namespace runtime
