#include "runtime/Interrupt.hpp"

#include "runtime/Failure.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace runtime {

namespace {

enum class Stage : unsigned char {
    StartingUp,
    InterruptedAtStartUp,
    RunningMain,
    InterruptDueInMain,
    MainEnded,
};

// Where the run stands. The handler reads and changes it between any two
// instructions of the program, which lock-free atomics allow.
constinit std::atomic<Stage> stage{Stage::StartingUp};
static_assert(std::atomic<Stage>::is_always_lock_free);

extern "C" void onInterrupt(int /*signal*/)
{
    const int savedErrno = errno;
    switch (stage.load()) {
    case Stage::StartingUp:
        stage.store(Stage::InterruptedAtStartUp);
        break;
    case Stage::InterruptedAtStartUp:
        _exit(interruptedStatus);
    case Stage::RunningMain:
        restoreDefaultInterruptAction();
        stage.store(Stage::InterruptDueInMain);
        break;
    case Stage::MainEnded:
        // The signal is blocked while its handler runs: it arrives, with the
        // default action, as soon as the handler returns.
        restoreDefaultInterruptAction();
        kill(getpid(), SIGINT);
        break;
    case Stage::InterruptDueInMain:
        break; // the default action is back: no handler runs
    }
    errno = savedErrno;
}

} // namespace

void handleInterrupts() noexcept
{
    // Without SA_RESTART, a signal makes a waiting write return, so that main
    // can raise the interrupt there.
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigaction(SIGINT, &action, nullptr);
}

void restoreDefaultInterruptAction() noexcept
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGINT, &action, nullptr);
}

bool beginMainUnlessInterrupted() noexcept
{
    Stage startingUp = Stage::StartingUp;
    return stage.compare_exchange_strong(startingUp, Stage::RunningMain);
}

bool endMain() noexcept { return stage.exchange(Stage::MainEnded) == Stage::InterruptDueInMain; }

void raiseDueInterrupt()
{
    Stage due = Stage::InterruptDueInMain;
    if (stage.compare_exchange_strong(due, Stage::MainEnded)) {
        throw UserInterrupt();
    }
}

} // namespace runtime
