#pragma once

#include "runtime/TextStream.hpp"

namespace runtime {

// Standard output: descriptor 1, named "<stdout>", in the locale's character
// set, line-buffered on a terminal and fully buffered otherwise. It is set up
// at its first use; when the locale's character set cannot be converted into,
// that use and every later one fail.
TextStream& standardOutput();

// Writes out what standard output holds, if it was ever set up.
void flushStandardOutput();

[[nodiscard]] bool isStandardOutput(const TextStream* stream) noexcept;

} // namespace runtime
