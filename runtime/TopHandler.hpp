#pragma once

#include <exception>

namespace runtime {

// Runs `main` as the program's entry action under the top-level handler:
// interrupt signals are raised in it while it runs, and every failure that
// escapes it ends the process (see topHandler). Returns when `main` returns.
// When an interrupt signal arrived during start-up, `main` does not run: the
// process ends with the report "interrupted" and status 252.
void runMainUnderHandler(void (*main)());

// Ends the process for a failure that escaped main: flushes the standard
// streams, then dies by SIGINT for a user interrupt, exits silently with
// status 0 for a broken pipe on standard output, and otherwise reports the
// failure's text on standard error and exits with status 1.
[[noreturn]] void topHandler(std::exception_ptr failure) noexcept;

} // namespace runtime
