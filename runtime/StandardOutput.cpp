#include "runtime/StandardOutput.hpp"

#include "runtime/Interrupt.hpp"
#include "runtime/Lazy.hpp"

#include <array>
#include <unistd.h>

namespace runtime {

namespace {

// The stream keeps only spans of these arrays, so they must live as long as it does.
constinit std::array<char, 2048> characterBuffer{};
constinit std::array<char, 8192> byteBuffer{};

// Main can be interrupted at each of standard output's write requests: a
// user interrupt that is due is raised before the request is made, and after
// a signal has cut a waiting request short.
ssize_t writeUnlessInterrupted(int descriptor, const void* bytes, std::size_t count)
{
    raiseDueInterrupt();
    return ::write(descriptor, bytes, count);
}

TextStream setUpStandardOutput()
{
    const auto buffering =
        isatty(STDOUT_FILENO) != 0 ? TextStream::Buffering::Line : TextStream::Buffering::Full;
    return {STDOUT_FILENO,
            "<stdout>",
            buffering,
            Encoder::forLocale(),
            writeUnlessInterrupted,
            {characterBuffer, byteBuffer}};
}

constinit Lazy<TextStream> standardOutputStream{setUpStandardOutput};

} // namespace

TextStream& standardOutput() { return standardOutputStream.demand(); }

void flushStandardOutput()
{
    if (TextStream* stream = standardOutputStream.computedValue()) {
        stream->flush();
    }
}

bool isStandardOutput(const TextStream* stream) noexcept
{
    return stream != nullptr && stream == standardOutputStream.computedValue();
}

} // namespace runtime
