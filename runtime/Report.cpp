/*
 * Turns a text into bytes of the locale's character set and sends finished bytes, behind the
 * program name, to standard error.
 */
#include "runtime/Report.hpp"

#include "runtime/Encoder.hpp"
#include "runtime/ProgramName.hpp"
#include "runtime/WriteLoop.hpp"

#include <array>
#include <unistd.h>

namespace runtime {

TextBuffer encodeForReport(Text text)
{
    Encoder encoder = Encoder::forLocale();
    TextBuffer encoded;
    std::array<char, 256> chunk{};
    // encode moves `text` and `room` past what it handled, so 256 - 56 bytes of room left means
    // 200 bytes to append.
    while (!text.empty()) {
        std::span<char> room(chunk);
        encoder.encode(text, room);
        encoded.append(Text(chunk.data(), chunk.size() - room.size()));
    }
    return encoded;
}

void writeReport(Text bytes)
{
    TextBuffer report(programName());
    report.append(": ").append(bytes).append('\n');
    std::span<const char> pending(report.view());
    writeAll(STDERR_FILENO, pending, ::write);
}

} // namespace runtime
