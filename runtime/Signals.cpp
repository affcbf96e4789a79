/*
 * Installs small handlers for two signals, both through `handle`, so that neither signal ends the
 * process.
 */
#include "runtime/Signals.hpp"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace runtime {

namespace {

constexpr char noBacktraces[] = "This build does not support backtraces.\n";

// An empty handler, unlike SIG_IGN, is reset to the default action in a program started by exec.
extern "C" void onBrokenPipe(int /*signal*/) {}

extern "C" void onQuit(int /*signal*/)
{
    // The handler may interrupt code that is about to read errno, so write must not leave its own
    // value there.
    const int savedErrno = errno;
    const ssize_t ignored = write(STDERR_FILENO, noBacktraces, sizeof noBacktraces - 1);
    static_cast<void>(ignored);
    errno = savedErrno;
}

void handle(int signal, void (*handler)(int)) noexcept
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void ignoreBrokenPipes() noexcept { handle(SIGPIPE, onBrokenPipe); }

void answerQuitSignals() noexcept { handle(SIGQUIT, onQuit); }

} // namespace runtime
