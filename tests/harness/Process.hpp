#pragma once

#include "Descriptor.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace harness {

// What the program gets as standard output.
enum class Output {
    File,                // a regular temporary file, read back after the run
    Pipe,                // a pipe, read while the program runs
    PipeWithoutReader,   // a pipe whose read end is closed before the start
    Closed,              // descriptor 1 closed
    FullDevice,          // /dev/full
    Terminal,            // a pseudo-terminal's slave, the program's controlling terminal
    FullPipe,            // a pipe filled to capacity: a write blocks until the harness reads
    FullNonBlockingPipe, // the same with O_NONBLOCK on the write end: a write fails with EAGAIN
};

// The enumerator's name, e.g. for the names of parameterised tests.
const char* nameOf(Output output);
// Lets GoogleTest print an Output in its messages.
void PrintTo(Output output, std::ostream* stream);

// What the program gets as standard error.
enum class ErrorOutput {
    Pipe,     // a pipe, read while the program runs
    Closed,   // descriptor 2 closed
    FullPipe, // a pipe filled to capacity: a write blocks until the harness reads
};

struct Command {
    // The file that execve starts.
    std::string program{};
    // The whole argument vector, argv[0] included. It may be empty, and
    // argv[0] need not name the program.
    std::vector<std::string> arguments{};
    // NAME=VALUE entries; nothing unless the test adds it.
    std::vector<std::string> environment{};
    Output output = Output::Pipe;
    ErrorOutput errorOutput = ErrorOutput::Pipe;
    // Bytes on standard input through a pipe (closed after them); /dev/null
    // when absent.
    std::optional<std::string> input{};
    // With Output::Terminal: the terminal's output is suspended (tcflow
    // TCOOFF) before the start, so the program's writes to it block until
    // Process::resumeTerminal.
    bool terminalSuspended = false;
    // RLIMIT_DATA of the program (soft and hard), set between fork and
    // execve; the harness's own limit when absent.
    std::optional<rlim_t> dataLimit{};
};

struct Termination {
    enum class Kind { Exited, Signaled };
    Kind kind;
    // The exit status or the terminating signal.
    int value;

    bool operator==(const Termination&) const = default;
};

Termination exitedWith(int status);
Termination killedBy(int signal);
// Lets GoogleTest print a Termination in its messages.
void PrintTo(const Termination& termination, std::ostream* stream);

struct Result {
    Termination termination;
    // The bytes that reached standard output: with Output::FullPipe and
    // Output::FullNonBlockingPipe, those after the harness's own filling.
    std::string output;
    // The same for standard error and ErrorOutput::FullPipe.
    std::string errorOutput;
};

// A running program. Every wait is bounded: one that runs out throws
// std::runtime_error, and the destructor kills and reaps a program that
// was not waited for.
class Process {
  public:
    explicit Process(const Command& command);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    [[nodiscard]] pid_t pid() const { return pid_; }

    // Returns once the program sleeps inside one of the system calls (as
    // numbered in /proc/PID/syscall, e.g. SYS_poll).
    void waitUntilBlockedIn(std::initializer_list<long> syscalls);
    // Returns once the program sleeps inside a write or writev to the
    // descriptor.
    void waitUntilBlockedInWrite(int descriptor);
    // Returns once the program no longer catches the signal: its action is
    // the default or ignore again (SigCgt in /proc/PID/status).
    void waitUntilNotCatching(int signal);
    void sendSignal(int signal) const;
    // Resumes the output of a terminal started with terminalSuspended.
    void resumeTerminal();
    // Reads standard error until it holds at least byteCount bytes or is
    // closed, and returns all of it read so far (with ErrorOutput::FullPipe,
    // the harness's filling included).
    const std::string& waitForErrorOutput(std::size_t byteCount);
    // Reads standard output and standard error to their ends (draining a
    // full pipe), then reaps the program.
    Result wait();
    // Waits for the program to end without reading any of its output, so
    // that a write it is held in stays held, then reaps it.
    Termination waitForExitWithoutReading();

  private:
    // Polls `reached` (which describes the state it saw) until it holds.
    void waitUntil(const std::function<bool(std::string& state)>& reached, const std::string& goal);
    // Polls /proc/PID/syscall until the number and first argument of the
    // call the program sleeps in match.
    void waitUntilSleepingIn(const std::function<bool(long, long)>& matches,
                             const std::string& goal);
    Termination reap();
    [[nodiscard]] bool exitsWithin(std::chrono::milliseconds time) const;
    void collectUntilExit();
    [[nodiscard]] std::string describe(const std::string& what) const;

    std::string program_;
    Descriptor outputReader_;
    Descriptor outputFile_;
    Descriptor terminalSlave_;
    Descriptor errorReader_;
    std::size_t prefilled_ = 0;
    std::size_t errorPrefilled_ = 0;
    pid_t pid_ = -1;
    Descriptor exitNotice_;
    bool reaped_ = false;
    std::string output_;
    std::string error_;
};

// Starts the program and waits for it.
Result run(const Command& command);

} // namespace harness
