#include "runtime/Interrupt.hpp"

#include "runtime/Failure.hpp"

#include <csignal>
#include <unistd.h>

namespace runtime {

namespace {

volatile std::sig_atomic_t interruptedAtStartup = 0;
volatile std::sig_atomic_t interruptDue = 0;
bool mainReceives = false;

extern "C" void onInterruptAtStartup(int /*signal*/)
{
    if (interruptedAtStartup != 0) {
        _exit(interruptedStatus);
    }
    interruptedAtStartup = 1;
}

// The signal handler only records the interrupt; main raises it.
extern "C" void onInterruptInMain(int /*signal*/) { interruptDue = 1; }

void handleInterrupts(void (*handler)(int), int flags) noexcept
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

void handleInterruptsAtStartup() noexcept { handleInterrupts(onInterruptAtStartup, 0); }

bool receiveInterruptsInMain() noexcept
{
    // Without SA_RESTART, a signal makes a waiting write return, so that main
    // can raise the interrupt there.
    handleInterrupts(onInterruptInMain, static_cast<int>(SA_RESETHAND));
    mainReceives = true;
    return interruptedAtStartup != 0;
}

void stopInterruptsInMain() noexcept { mainReceives = false; }

void raiseDueInterrupt()
{
    if (mainReceives && interruptDue != 0) {
        interruptDue = 0;
        mainReceives = false;
        throw UserInterrupt();
    }
}

} // namespace runtime
