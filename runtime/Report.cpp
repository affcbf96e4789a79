#include "runtime/Report.hpp"

#include "runtime/Encoder.hpp"
#include "runtime/ProgramName.hpp"
#include "runtime/WriteLoop.hpp"

#include <array>
#include <unistd.h>

namespace runtime {

std::string encodeForReport(Text text)
{
    Encoder encoder = Encoder::forLocale();
    std::string encoded;
    std::array<char, 256> chunk{};
    while (!text.empty()) {
        std::span<char> room(chunk);
        encoder.encode(text, room);
        encoded.append(chunk.data(), chunk.size() - room.size());
    }
    return encoded;
}

void writeReport(std::string_view bytes)
{
    std::string report(programName());
    report.append(": ").append(bytes).append("\n");
    std::span<const char> pending(report);
    writeAll(STDERR_FILENO, pending, ::write);
}

} // namespace runtime
