/*
 * Turns a text into the bytes of a report and sends them straight to standard error. Encoding can
 * allocate and raise, so it is a step of its own, finished before the write, which does neither.
 */
#include "runtime/Report.hpp"

#include "runtime/Encoder.hpp"
#include "runtime/ProgramName.hpp"
#include "runtime/WriteLoop.hpp"

#include <array>
#include <unistd.h>

namespace runtime {

namespace {

iovec pieceOf(Text bytes) noexcept
{
    // writev takes the pieces as non-const; it does not write to them.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    return {const_cast<char*>(bytes.data()), bytes.size()};
}

} // namespace

TextBuffer encodeForReport(Text text)
{
    Encoder encoder = Encoder::forLocale();
    TextBuffer encoded;
    std::array<char, 256> chunk{};
    // Each round has 256 free bytes. The loop goes on while text is left or the ending did not
    // fit, so 600 characters of one byte each take three rounds.
    for (bool ended = false; !ended;) {
        std::span<char> room(chunk);
        encoder.encode(text, room);
        ended = text.empty() && encoder.endConversion(room);
        encoded.append(Text(chunk.data(), chunk.size() - room.size()));
    }
    return encoded;
}

void writeReport(Text bytes) noexcept
{
    std::array<iovec, 4> pieces{pieceOf(programName()), pieceOf(": "), pieceOf(bytes),
                                pieceOf("\n")};
    static_cast<void>(writeAllPieces(STDERR_FILENO, pieces, ::writev));
}

} // namespace runtime
