#include "runtime/Exit.hpp"

#include "runtime/Interrupt.hpp"
#include "runtime/StandardOutput.hpp"

#include <csignal>
#include <unistd.h>

namespace runtime {

namespace {

// Should the process outlive its own interrupt signal.
constexpr int survivedInterruptStatus = 255;

} // namespace

void flushStandardStreams() noexcept
{
    try {
        flushStandardOutput();
    } catch (...) { // NOLINT(bugprone-empty-catch): a failed flush never changes the outcome
    }
    // Standard error holds no buffer of its own: reports go straight to its
    // descriptor, so there is nothing to flush there.
}

void exitWith(int status) noexcept
{
    flushStandardStreams();
    _exit(status);
}

void exitByInterrupt() noexcept
{
    flushStandardStreams();
    restoreDefaultInterruptAction();
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
    kill(getpid(), SIGINT);
    _exit(survivedInterruptStatus);
}

} // namespace runtime
