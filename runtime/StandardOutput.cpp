/*
 * Holds the one standard output stream in a Lazy, so the terminal check and the choice of encoder
 * wait for the first demand. The other functions look at the Lazy's state before they touch the
 * stream.
 */
#include "runtime/StandardOutput.hpp"

#include "runtime/Lazy.hpp"

#include <array>
#include <unistd.h>

namespace runtime {

namespace {

// The stream keeps only spans of these arrays, so they must live as long as it does.
constinit std::array<char, 2048> characterBuffer{};
constinit std::array<char, 8192> byteBuffer{};

TextStream setUpStandardOutput()
{
    const auto buffering =
        isatty(STDOUT_FILENO) != 0 ? TextStream::Buffering::Line : TextStream::Buffering::Full;
    return {STDOUT_FILENO,        "<stdout>", buffering,
            Encoder::forLocale(), ::write,    {characterBuffer, byteBuffer}};
}

constinit Lazy<TextStream> standardOutputStream{setUpStandardOutput};

} // namespace

TextStream& standardOutput() { return standardOutputStream.demand(); }

void flushStandardOutput()
{
    // Without this check, flushing at exit would set up a stream that nobody used.
    if (standardOutputStream.state() == Lazy<TextStream>::State::Computed) {
        standardOutputStream.demand().flush();
    }
}

bool isStandardOutput(const TextStream* stream) noexcept
{
    return standardOutputStream.state() == Lazy<TextStream>::State::Computed &&
           stream == &standardOutputStream.demand();
}

} // namespace runtime
