#pragma once

namespace runtime {

// Flushes standard output, then standard error, dropping any failure.
void flushStandardStreams() noexcept;

// Flushes the standard streams and ends the process with `status`.
[[noreturn]] void exitWith(int status) noexcept;

// Flushes the standard streams and ends the process by the interrupt signal,
// so that its parent sees it killed by SIGINT.
[[noreturn]] void exitByInterrupt() noexcept;

} // namespace runtime
