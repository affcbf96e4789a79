#pragma once

namespace runtime {

// The interrupt signal (SIGINT), from start-up to the end of the process. One
// handler serves the whole run and acts by where the run stands:
// - during start-up, the first signal marks the run as interrupted, and a
//   second one ends the process at once with status 252;
// - while main runs, the first signal becomes a UserInterrupt that main
//   raises at its next write or when it returns, and the signal's action goes
//   back to the default, so that a further signal kills the process;
// - once main has ended, the first signal ends the process by SIGINT at once.

// Installs the handler: start-up begins.
void handleInterrupts() noexcept;

// Main begins. Returns false, and main must not begin, when an interrupt
// signal arrived during start-up.
[[nodiscard]] bool beginMainUnlessInterrupted() noexcept;

// Main has ended. Returns whether an interrupt that arrived while it ran was
// not raised in it.
[[nodiscard]] bool endMain() noexcept;

// Gives the interrupt signal its default action back.
void restoreDefaultInterruptAction() noexcept;

// Raises the UserInterrupt that is due in main, if there is one.
void raiseDueInterrupt();

// The status of a run that an interrupt signal stopped before main began.
inline constexpr int interruptedStatus = 252;

} // namespace runtime
