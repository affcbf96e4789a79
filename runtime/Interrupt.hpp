#pragma once

namespace runtime {

// The interrupt signal (SIGINT) in its three states. From start-up until main
// begins, the first signal marks the run as interrupted and a second one ends
// the process at once with status 252. While main runs, the first signal is
// raised in it as a UserInterrupt, and the signal's handling goes back to the
// default action. After that, a further signal kills the process.

void handleInterruptsAtStartup() noexcept;

// Replaces start-up's handling by main's own. Returns whether an interrupt
// signal arrived during start-up.
bool receiveInterruptsInMain() noexcept;

// Main has ended: a signal that is still due is no longer raised.
void stopInterruptsInMain() noexcept;

// Raises the UserInterrupt that is due in main, if there is one. Called at
// the points where main can be interrupted: before each write request, and
// when main returns.
void raiseDueInterrupt();

// The status of a run that an interrupt signal stopped before main began.
inline constexpr int interruptedStatus = 252;

} // namespace runtime
