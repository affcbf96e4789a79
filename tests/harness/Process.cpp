/*
 * Runs a program with chosen standard streams and limits, watches it from outside and returns how
 * it ended and what it wrote. The constructor prepares the descriptors, forks through startChild
 * and opens a pidfd, whose readiness later tells of the program's end. Waits for a state poll
 * /proc, while wait() drains the readers into output_ and error_ and then reaps. The pid stays
 * reserved until reap() has collected the status and set reaped_, which tells the destructor
 * whether there is still a process to kill.
 */
#include "Process.hpp"

#include "Terminal.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// How long any wait for the program may take before the test fails.
constexpr std::chrono::seconds patience{10};
// Also the pause between two looks at /proc: waitUntil passes it to exitsWithin, so the program's
// end cuts the pause short.
constexpr std::chrono::milliseconds pollInterval{1};

std::string withinPatience() { return " within " + std::to_string(patience.count()) + " s"; }

int millisecondsUntil(Clock::time_point deadline)
{
    // Rounded up, so that 0.3 ms left becomes a timeout of 1 and not 0, which would end the wait
    // early. The clamp matters because poll takes a negative timeout as no limit.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// A vector of strings in execve's form, built before the fork because the
// child may only make async-signal-safe calls.
class ExecVector {
  public:
    // Stores pointers into the caller's strings, not copies, so the strings must outlive this
    // object and stay unchanged while it is used.
    explicit ExecVector(const std::vector<std::string>& strings)
    {
        for (const std::string& string : strings) {
            // execve takes char* const[] but does not write through it.
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
            pointers_.push_back(const_cast<char*>(string.c_str()));
        }
        // execve finds the end of the vector by this null. An empty list yields just the null, an
        // argument vector of length zero.
        pointers_.push_back(nullptr);
    }

    [[nodiscard]] char* const* get() const { return pointers_.data(); }

  private:
    std::vector<char*> pointers_;
};

// What the child does between fork and execve. A descriptor of -1 leaves the
// standard stream closed.
struct ChildPlan {
    const char* program;
    char* const* arguments;
    char* const* environment;
    // The three stream descriptors are numbers borrowed from the harness's Descriptor objects,
    // which must stay open until the fork.
    int input;
    int output;
    int error;
    bool controllingTerminal;
    // RLIMIT_DATA to set, or null.
    const rlimit* dataLimit;
    // The write end of the pipe that startChild opens; it replaces whatever the caller put here.
    int failureReport;
};

// Hands errno to the parent, which throws it as the failure to start. If
// even that write fails, the parent sees only the exit status.
[[noreturn]] void failInChild(int failureReport)
{
    // Saved first, since the write may change errno.
    int error = errno;
    [[maybe_unused]] ssize_t reported = write(failureReport, &error, sizeof error);
    // _exit skips the atexit handlers and the flushing of stdio buffers. Both were copied from the
    // harness by the fork and belong to it.
    _exit(127);
}

// The descriptor that dup2 creates stays open across execve even if the source is marked
// close-on-exec.
void placeInChild(int source, int target, int failureReport)
{
    if (source < 0) {
        close(target);
    } else if (dup2(source, target) < 0) {
        failInChild(failureReport);
    }
}

// Gives the program the signal dispositions and mask of a fresh process,
// whatever the test runner ignores or blocks.
void restoreDefaultSignals()
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    // execve resets caught signals by itself but leaves ignored ones ignored, hence the explicit
    // reset. SIGKILL and SIGSTOP refuse the change, and that failure is passed over.
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &defaultAction, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    // The signal mask survives execve too, so a signal blocked in the harness would stay blocked
    // in the program.
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the child and does not return: either execve replaces the process image or failInChild
// ends it.
[[noreturn]] void becomeProgram(const ChildPlan& plan)
{
    // Only a session leader can take a controlling terminal, so the new session has to come before
    // TIOCSCTTY.
    if (plan.controllingTerminal && setsid() < 0) {
        failInChild(plan.failureReport);
    }
    placeInChild(plan.input, STDIN_FILENO, plan.failureReport);
    placeInChild(plan.output, STDOUT_FILENO, plan.failureReport);
    placeInChild(plan.error, STDERR_FILENO, plan.failureReport);
    // Acts on standard output, so it has to follow the step that puts the terminal's slave there.
    if (plan.controllingTerminal && ioctl(STDOUT_FILENO, TIOCSCTTY, 0) != 0) {
        failInChild(plan.failureReport);
    }
    // Resource limits are kept across execve, so the program starts under this one.
    if (plan.dataLimit != nullptr && setrlimit(RLIMIT_DATA, plan.dataLimit) != 0) {
        failInChild(plan.failureReport);
    }
    restoreDefaultSignals();
    execve(plan.program, plan.arguments, plan.environment);
    failInChild(plan.failureReport);
}

// Forks and starts the program; throws if execve (or the set-up before it)
// failed in the child.
pid_t startChild(ChildPlan plan)
{
    // This pipe tells success from failure: a successful execve closes the child's write end and
    // the parent reads end of file, while a failure sends an errno value. It relies on the write
    // end being close-on-exec.
    Pipe failureReport = openPipe();
    plan.failureReport = failureReport.writeEnd.get();
    pid_t pid = fork();
    if (pid < 0) {
        throwSystemError("fork");
    }
    if (pid == 0) {
        becomeProgram(plan);
    }
    // If the harness kept its own copy of the write end, the read below would never see end of
    // file after a successful start.
    failureReport.writeEnd.close();
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(failureReport.readEnd.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        // No Process will own this pid, so the child is reaped here. errno is set afterwards
        // because waitpid may change it.
        waitpid(pid, nullptr, 0);
        errno = error;
        throwSystemError(std::string("starting ") + plan.program);
    }
    return pid;
}

// The input is written before the fork, while nothing reads the pipe yet, so it has to fit the
// pipe's capacity.
Descriptor prepareInput(const std::optional<std::string>& input)
{
    if (!input) {
        return openPath("/dev/null", O_RDONLY);
    }
    Pipe pipe = openPipe();
    writeAll(pipe.writeEnd, *input);
    // Only the read end leaves the function. The write end closes with the local pipe, which gives
    // the program end of file after the last input byte.
    return std::move(pipe.readEnd);
}

// Standard output as set up before the start: the child's end, the
// harness's reading end, and what the harness keeps of the child's end.
struct PreparedOutput {
    // Says which member of Process takes over forChild after the start. With Nothing, the
    // harness's copy closes when the constructor returns, so the reader can reach end of file.
    enum class Kept { Nothing, File, TerminalSlave };

    Descriptor forChild{};
    Descriptor reader{};
    Kept kept = Kept::Nothing;
    // Bytes already in the pipe before the start, which wait() cuts off the front of what it read.
    std::size_t prefilled = 0;
};

// A pipe filled to capacity, its write end blocking or not as asked, and the
// bytes of its filling.
struct FullPipe {
    Pipe pipe;
    std::size_t filled;
};

FullPipe openFullPipe(bool nonBlocking)
{
    Pipe pipe = openPipe();
    std::size_t filled = fillPipe(pipe.writeEnd);
    // Set after the filling, so the child finds the mode asked for. O_NONBLOCK belongs to the open
    // file description and therefore carries over through fork and dup2.
    setNonBlocking(pipe.writeEnd, nonBlocking);
    return FullPipe{std::move(pipe), filled};
}

PreparedOutput prepareFullPipe(bool nonBlocking)
{
    FullPipe full = openFullPipe(nonBlocking);
    return PreparedOutput{.forChild = std::move(full.pipe.writeEnd),
                          .reader = std::move(full.pipe.readEnd),
                          .prefilled = full.filled};
}

// The slave is both handed to the child and kept, because resumeTerminal needs it later; the
// master serves as the reader.
PreparedOutput prepareTerminal(bool suspended)
{
    PseudoTerminal terminal = openPseudoTerminal();
    if (suspended) {
        suspendOutput(terminal.slave);
    }
    return PreparedOutput{.forChild = std::move(terminal.slave),
                          .reader = std::move(terminal.master),
                          .kept = PreparedOutput::Kept::TerminalSlave};
}

PreparedOutput prepareOutput(const Command& command)
{
    if (command.terminalSuspended && command.output != Output::Terminal) {
        throw std::invalid_argument("terminalSuspended needs Output::Terminal");
    }
    switch (command.output) {
    case Output::File:
        // There is no reader here: wait() reads the file back once the program has ended.
        return PreparedOutput{.forChild = openAnonymousFile(), .kept = PreparedOutput::Kept::File};
    case Output::Pipe: {
        Pipe pipe = openPipe();
        return PreparedOutput{.forChild = std::move(pipe.writeEnd),
                              .reader = std::move(pipe.readEnd)};
    }
    case Output::PipeWithoutReader:
        // The read end dies with the temporary Pipe at the end of this statement, before the fork.
        // A write by the program then raises SIGPIPE, or fails with EPIPE if it ignores that
        // signal.
        return PreparedOutput{.forChild = openPipe().writeEnd};
    case Output::Closed:
        return PreparedOutput{};
    case Output::FullDevice:
        return PreparedOutput{.forChild = openPath("/dev/full", O_WRONLY)};
    case Output::Terminal:
        return prepareTerminal(command.terminalSuspended);
    case Output::FullPipe:
        return prepareFullPipe(false);
    case Output::FullNonBlockingPipe:
        return prepareFullPipe(true);
    }
    // Reached by a value outside the enumeration, since each enumerator returns above.
    throw std::invalid_argument("unknown Output");
}

// Standard error as set up before the start: the child's end, the harness's
// reading end and the bytes of a full pipe's filling.
struct PreparedErrorOutput {
    Descriptor forChild{};
    Descriptor reader{};
    std::size_t prefilled = 0;
};

PreparedErrorOutput prepareErrorOutput(ErrorOutput errorOutput)
{
    switch (errorOutput) {
    case ErrorOutput::Pipe: {
        Pipe pipe = openPipe();
        return PreparedErrorOutput{.forChild = std::move(pipe.writeEnd),
                                   .reader = std::move(pipe.readEnd)};
    }
    case ErrorOutput::Closed:
        return PreparedErrorOutput{};
    case ErrorOutput::FullPipe: {
        // Blocking mode, so a program that writes to standard error is held until the harness
        // drains the pipe.
        FullPipe full = openFullPipe(false);
        return PreparedErrorOutput{.forChild = std::move(full.pipe.writeEnd),
                                   .reader = std::move(full.pipe.readEnd),
                                   .prefilled = full.filled};
    }
    }
    throw std::invalid_argument("unknown ErrorOutput");
}

// Reads what is there; closes the reader at its end (end of file, or EIO
// from a terminal master whose slave side is closed everywhere).
void readSomeInto(Descriptor& reader, std::string& sink)
{
    std::array<char, 65536> buffer{};
    // One read per call, so a caller that has polled first does not block here. On EINTR or EAGAIN
    // the sink stays as it was and the caller's loop tries again.
    ssize_t got = read(reader.get(), buffer.data(), buffer.size());
    if (got > 0) {
        sink.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || errno == EIO) {
        // Callers loop on isOpen(), so closing the reader is what ends their loops.
        reader.close();
    } else if (errno != EINTR && errno != EAGAIN) {
        throwSystemError("reading the program's output");
    }
}

// Expects a status from waitpid called without WUNTRACED, which reports ended children and not
// stopped ones. On Linux 0x0300 gives exit status 3, and 0x0009 gives killed by signal 9.
Termination terminationOf(int status)
{
    if (WIFSIGNALED(status)) {
        return killedBy(WTERMSIG(status));
    }
    return exitedWith(WEXITSTATUS(status));
}

// The content of /proc/PID/NAME, without its final line feed. For
// "syscall": the number and arguments of the system call the process
// sleeps in, or "running".
std::string readProcFile(pid_t pid, const char* name)
{
    std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    Descriptor file = openPath(path.c_str(), O_RDONLY);
    std::string content;
    while (file.isOpen()) {
        readSomeInto(file, content);
    }
    if (content.ends_with('\n')) {
        content.pop_back();
    }
    return content;
}

// Whether the /proc/PID/syscall state "NUMBER 0xARG1 ..." matches; a
// running process shows "running" instead.
bool sleepsInMatchingCall(const std::string& state, const std::function<bool(long, long)>& matches)
{
    char* end = nullptr;
    // For "0 0x3 0x7ffd..." this yields number 0 and leaves end before " 0x3". For "running" no
    // digit is consumed, end stays at the start, and the test below returns false.
    long number = std::strtol(state.c_str(), &end, 10);
    if (end == state.c_str()) {
        return false;
    }
    // Parsed as unsigned and then cast, so 0xffffffffffffffff becomes -1; strtol would stop at
    // LONG_MAX instead.
    long firstArgument = static_cast<long>(std::strtoul(end, nullptr, 16));
    return matches(number, firstArgument);
}

// Whether the "SigCgt:" mask of a /proc/PID/status text has the signal.
bool catches(const std::string& status, int signal)
{
    // The leading line feed ties the match to the start of a line.
    constexpr std::string_view field = "\nSigCgt:";
    std::size_t at = status.find(field);
    if (at == std::string::npos) {
        throw std::runtime_error("no SigCgt in /proc/PID/status");
    }
    std::uint64_t mask = std::strtoull(status.c_str() + at + field.size(), nullptr, 16);
    // Signal N is bit N - 1 of the mask: SIGTERM, 15, is tested with 0x4000.
    return (mask & (std::uint64_t{1} << (signal - 1))) != 0;
}

} // namespace

// Returns string literals, so the pointer stays valid. A value outside the enumeration gives
// "unknown" here, where prepareOutput throws.
const char* nameOf(Output output)
{
    switch (output) {
    case Output::File:
        return "File";
    case Output::Pipe:
        return "Pipe";
    case Output::PipeWithoutReader:
        return "PipeWithoutReader";
    case Output::Closed:
        return "Closed";
    case Output::FullDevice:
        return "FullDevice";
    case Output::Terminal:
        return "Terminal";
    case Output::FullPipe:
        return "FullPipe";
    case Output::FullNonBlockingPipe:
        return "FullNonBlockingPipe";
    }
    return "unknown";
}

void PrintTo(Output output, std::ostream* stream) { *stream << nameOf(output); }

Termination exitedWith(int status) { return Termination{Termination::Kind::Exited, status}; }

Termination killedBy(int signal) { return Termination{Termination::Kind::Signaled, signal}; }

void PrintTo(const Termination& termination, std::ostream* stream)
{
    if (termination.kind == Termination::Kind::Exited) {
        *stream << "exited with status " << termination.value;
        return;
    }
    // Gives the name without its prefix, such as "KILL" for 9, or null for a number it does not
    // know. The text then reads "killed by signal 9 (SIGKILL)".
    const char* name = sigabbrev_np(termination.value);
    *stream << "killed by signal " << termination.value << " (SIG" << (name != nullptr ? name : "?")
            << ")";
}

// The prepared ends are locals until the start has succeeded, so an exception on the way closes
// them. The child's ends that are not kept close on return.
Process::Process(const Command& command) : program_(command.program)
{
    Descriptor input = prepareInput(command.input);
    PreparedOutput output = prepareOutput(command);
    PreparedErrorOutput errorOutput = prepareErrorOutput(command.errorOutput);
    // Built before startChild forks, and pointing into command, which outlives this constructor.
    ExecVector arguments(command.arguments);
    ExecVector environment(command.environment);
    rlimit dataLimit{};
    if (command.dataLimit) {
        // Kept in a local because ChildPlan holds a pointer to it, which the child follows after
        // the fork.
        dataLimit = rlimit{.rlim_cur = *command.dataLimit, .rlim_max = *command.dataLimit};
    }
    pid_ = startChild(ChildPlan{.program = command.program.c_str(),
                                .arguments = arguments.get(),
                                .environment = environment.get(),
                                .input = input.get(),
                                .output = output.forChild.get(),
                                .error = errorOutput.forChild.get(),
                                .controllingTerminal = command.output == Output::Terminal,
                                .dataLimit = command.dataLimit ? &dataLimit : nullptr,
                                .failureReport = -1});
    // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
    int exitNotice = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    // The destructor does not run for an object whose constructor throws, so the child is killed
    // and reaped here. The saved errno is the one from pidfd_open, not from the cleanup.
    if (exitNotice < 0) {
        int error = errno;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        errno = error;
        throwSystemError("pidfd_open");
    }
    // The pidfd becomes readable when the program ends and needs no reaping for that. Opening it
    // after the fork loses nothing: even a program that has ended by now keeps its pid until it is
    // reaped.
    exitNotice_ = Descriptor(exitNotice);
    outputReader_ = std::move(output.reader);
    errorReader_ = std::move(errorOutput.reader);
    prefilled_ = output.prefilled;
    errorPrefilled_ = errorOutput.prefilled;
    if (output.kept == PreparedOutput::Kept::File) {
        outputFile_ = std::move(output.forChild);
    } else if (output.kept == PreparedOutput::Kept::TerminalSlave) {
        terminalSlave_ = std::move(output.forChild);
    }
}

Process::~Process()
{
    // After reaping, the kernel may give the pid to another process, so the signal is sent only
    // while the pid is still this child's.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void Process::waitUntilBlockedIn(std::initializer_list<long> syscalls)
{
    std::vector<long> wanted(syscalls);
    waitUntilSleepingIn(
        [&wanted](long number, long) {
            return std::find(wanted.begin(), wanted.end(), number) != wanted.end();
        },
        "blocked in one of the awaited system calls");
}

// Both conditions must hold at the same look. On x86-64 a program held in write(2, ...) shows "1
// 0x2 ...", which matches descriptor 2.
void Process::waitUntilBlockedInWrite(int descriptor)
{
    waitUntilSleepingIn(
        [descriptor](long number, long firstArgument) {
            return (number == SYS_write || number == SYS_writev) && firstArgument == descriptor;
        },
        "blocked in write(" + std::to_string(descriptor) + ") or writev");
}

void Process::waitUntilNotCatching(int signal)
{
    waitUntil(
        [this, signal](std::string& state) {
            // The whole status text goes into state, so a time-out message shows it.
            state = readProcFile(pid_, "status");
            return !catches(state, signal);
        },
        std::string("no longer catching SIG") + sigabbrev_np(signal));
}

// For use before the program is reaped. Until then a program that has ended still holds its pid,
// and kill succeeds without effect.
void Process::sendSignal(int signal) const
{
    if (kill(pid_, signal) != 0) {
        throwSystemError("kill");
    }
}

// The slave is open from the constructor until wait() closes it, so this has to be called before
// wait().
void Process::resumeTerminal()
{
    if (!terminalSlave_.isOpen()) {
        throw std::logic_error("resumeTerminal before the start or without Output::Terminal");
    }
    resumeOutput(terminalSlave_);
}

// The returned reference is to error_, which later reads extend and wait() trims.
const std::string& Process::waitForErrorOutput(std::size_t byteCount)
{
    const auto deadline = Clock::now() + patience;
    // A standard error that closes early ends the loop with fewer bytes than asked for, and
    // without an exception, so the caller has to check the size.
    while (error_.size() < byteCount && errorReader_.isOpen()) {
        pollfd watched{errorReader_.get(), POLLIN, 0};
        int ready = poll(&watched, 1, millisecondsUntil(deadline));
        if (ready == 0) {
            throw std::runtime_error(describe(
                "wrote only " + std::to_string(error_.size()) + " of " + std::to_string(byteCount) +
                " awaited bytes to standard error" + withinPatience()));
        }
        // A negative result, such as an interrupted poll, goes round again under the same
        // deadline.
        if (ready > 0) {
            readSomeInto(errorReader_, error_);
        }
    }
    return error_;
}

// Call it once: a second call would find no child left to reap and throw from waitpid.
Result Process::wait()
{
    // With the harness's own slave closed, the master reports the end once
    // the program and its children have closed theirs.
    terminalSlave_.close();
    collectUntilExit();
    Termination termination = reap();
    // Read after the exit, so the file holds what the program wrote up to its end.
    if (outputFile_.isOpen()) {
        output_ = readFile(outputFile_);
    }
    // With 65536 bytes of filling and 10 from the program, 65546 were read and the last 10 remain.
    output_.erase(0, std::min(prefilled_, output_.size()));
    error_.erase(0, std::min(errorPrefilled_, error_.size()));
    return Result{termination, output_, error_};
}

// A program that needs its pipe drained in order to finish runs into the time limit here. The
// system call in the message shows where it is held.
Termination Process::waitForExitWithoutReading()
{
    if (!exitsWithin(patience)) {
        throw std::runtime_error(
            describe("did not end" + withinPatience() +
                     " (its output unread); /proc/PID/syscall: " + readProcFile(pid_, "syscall")));
    }
    return reap();
}

Termination Process::reap()
{
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            throwSystemError("waitpid");
        }
    }
    // Set only once waitpid has succeeded; before that the destructor still has to clean up.
    reaped_ = true;
    return terminationOf(status);
}

// The condition is tested before the exit and the deadline, so a state already reached counts even
// if the program ends right after. The state variable lives outside the loop to keep the last look
// for the message.
void Process::waitUntil(const std::function<bool(std::string& state)>& reached,
                        const std::string& goal)
{
    const auto deadline = Clock::now() + patience;
    std::string state;
    while (true) {
        if (reached(state)) {
            return;
        }
        // Serves as the sleep between polls and as the check that the program is still there, so
        // an early end fails at once and not after the full patience.
        if (exitsWithin(pollInterval)) {
            throw std::runtime_error(describe("ended before it was " + goal));
        }
        if (Clock::now() >= deadline) {
            break;
        }
    }
    throw std::runtime_error(
        describe("was not " + goal + withinPatience() + "; last seen:\n" + state));
}

void Process::waitUntilSleepingIn(const std::function<bool(long, long)>& matches,
                                  const std::string& goal)
{
    waitUntil(
        [this, &matches](std::string& state) {
            state = readProcFile(pid_, "syscall");
            return sleepsInMatchingCall(state, matches);
        },
        goal);
}

// Looks at the pidfd without reaping, so it can be called repeatedly. Passing patience converts 10
// s to 10000 ms.
bool Process::exitsWithin(std::chrono::milliseconds time) const
{
    pollfd watched{exitNotice_.get(), POLLIN, 0};
    return poll(&watched, 1, static_cast<int>(time.count())) > 0;
}

// Both streams are drained in one loop; reading one to its end first could leave the program stuck
// on the other's full pipe. A child of the program that holds a stream open prolongs the loop as
// well.
void Process::collectUntilExit()
{
    const auto deadline = Clock::now() + patience;
    bool exited = false;
    while (outputReader_.isOpen() || errorReader_.isOpen() || !exited) {
        // poll skips entries with a negative descriptor. The pidfd stays readable after the exit,
        // so it is replaced by -1 once seen; otherwise poll would return at once each time and the
        // loop would spin.
        std::array<pollfd, 3> watched{{{outputReader_.get(), POLLIN, 0},
                                       {errorReader_.get(), POLLIN, 0},
                                       {exited ? -1 : exitNotice_.get(), POLLIN, 0}}};
        int ready = poll(watched.data(), watched.size(), millisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) {
            throwSystemError("poll");
        }
        if (ready == 0) {
            throw std::runtime_error(describe("did not finish" + withinPatience()));
        }
        // Any event counts, not just POLLIN: a closed writer may show as POLLHUP alone, and the
        // read then finds the end and closes the reader.
        if (watched[0].revents != 0) {
            readSomeInto(outputReader_, output_);
        }
        if (watched[1].revents != 0) {
            readSomeInto(errorReader_, error_);
        }
        exited = exited || watched[2].revents != 0;
    }
}

std::string Process::describe(const std::string& what) const
{
    return program_ + " (pid " + std::to_string(pid_) + ") " + what;
}

// The temporary Process lives until the result is made; if wait() throws, its destructor kills the
// program.
Result run(const Command& command) { return Process(command).wait(); }

} // namespace harness
