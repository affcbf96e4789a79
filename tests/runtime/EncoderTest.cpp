/*
 * Checks how text of one-byte Latin-1 characters becomes bytes of a named character set. Encoding
 * takes both text and room by reference and moves their fronts forward, so the tests read progress
 * from what is left of each. The cases cover characters the set lacks, room that runs out, the
 * closing of a shift state and a set that cannot be opened.
 */
#include "runtime/Encoder.hpp"

#include "runtime/Failure.hpp"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace runtime {
namespace {

std::string encodeAll(const char* characterSet, Text text)
{
    Encoder encoder = Encoder::forCharacterSet(characterSet);
    std::array<char, 64> buffer{};
    std::span<char> room(buffer);
    encoder.encode(text, room);
    EXPECT_TRUE(text.empty());
    // The room left is subtracted from the buffer's size: "caf!" leaves 60 of 64 bytes, so four
    // are returned.
    return {buffer.data(), buffer.size() - room.size()};
}

struct Case {
    const char* characterSet;
    Text characters;
    std::string bytes;
};

TEST(EncoderTest, EncodesIntoTheCharacterSetAndLeavesOutWhatItCannotRepresent)
{
    const Case cases[] = {
        {"ANSI_X3.4-1968", "hello world\n", "hello world\n"},
        {"ANSI_X3.4-1968", "caf\xE9!", "caf!"},
        {"ISO-8859-1", "caf\xE9\xFF", "caf\xE9\xFF"},
        {"UTF-8", "caf\xE9 \x7F\x80\xFF", "caf\xC3\xA9 \x7F\xC2\x80\xC3\xBF"},
        {"KOI8-R", "hello world\n", "hello world\n"},
        {"KOI8-R", "caf\xE9!", "caf!"},
        {"EBCDIC-US", "hello world\n", "\x88\x85\x93\x93\x96\x40\xA6\x96\x99\x93\x84\x25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeAll(c.characterSet, c.characters), c.bytes) << c.characterSet;
    }
}

TEST(EncoderTest, StopsAtACharacterThatNoLongerFits)
{
    for (const char* characterSet : {"UTF-8", "KOI8-R"}) {
        Encoder encoder = Encoder::forCharacterSet(characterSet);
        // "ab" fills both bytes. KOI8-R would leave out \xE9, yet with no room left it must stay
        // in the text.
        Text text = "ab\xE9";
        std::array<char, 2> buffer{};
        std::span<char> room(buffer);
        encoder.encode(text, room);
        EXPECT_TRUE(room.empty()) << characterSet;
        EXPECT_EQ(text, "\xE9") << characterSet;
    }
}

TEST(EncoderTest, NeverWritesPastTheRoomItIsGiven)
{
    for (const char* characterSet : {"UTF-8", "KOI8-R", "UTF-7-IMAP"}) {
        Encoder encoder = Encoder::forCharacterSet(characterSet);
        Text text = "\xE9";
        std::array<char, 2> buffer{'?', '?'};
        std::span<char> room = std::span(buffer).first(1);
        encoder.encode(text, room);
        // A character still in the text must have used no room; KOI8-R may consume it without
        // writing anything.
        if (!text.empty()) {
            EXPECT_EQ(room.size(), 1U) << characterSet;
        }
        EXPECT_EQ(buffer[1], '?') << characterSet;
    }
}

TEST(EncoderTest, EndingAConversionReturnsToTheInitialStateWhenThereIsRoom)
{
    Encoder encoder = Encoder::forCharacterSet("UTF-7-IMAP");
    Text text = "\n";
    std::array<char, 8> buffer{};
    std::span<char> room(buffer);
    encoder.encode(text, room);
    // The line feed's 16 bits fill two base64 digits and part of a third, so "o-" completes them.
    // The refused call must not lose that state, since the next one relies on it.
    std::span<char> noRoom = room.first(0);
    EXPECT_FALSE(encoder.endConversion(noRoom));
    EXPECT_TRUE(encoder.endConversion(room));
    EXPECT_EQ(std::string(buffer.data(), buffer.size() - room.size()), "&AAo-");

    // UTF-8 has no shift state to close, so ending needs no room.
    Encoder own = Encoder::forCharacterSet("UTF-8");
    std::span<char> none = room.first(0);
    EXPECT_TRUE(own.endConversion(none));
}

TEST(EncoderTest, ASetThatTheConverterCannotOpenFails)
{
    try {
        Encoder::forCharacterSet("NO-SUCH-CHARACTER-SET");
        FAIL() << "opened";
    } catch (const IOFailure& failure) {
        EXPECT_EQ(failure.details().kind, IOErrorKind::InvalidArgument);
        EXPECT_FALSE(failure.details().stream);
        EXPECT_EQ(failure.details().errorNumber, EINVAL);
    }
}

} // namespace
} // namespace runtime
