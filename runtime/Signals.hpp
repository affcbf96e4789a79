#pragma once

namespace runtime {

// A write to a pipe without a reader then fails with EPIPE instead of ending
// the process.
void ignoreBrokenPipes() noexcept;

// The quit signal (SIGQUIT) writes one line to standard error and lets the
// program go on.
void answerQuitSignals() noexcept;

} // namespace runtime
