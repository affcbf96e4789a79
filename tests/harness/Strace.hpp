#pragma once

#include "Process.hpp"
#include "TemporaryDirectory.hpp"

#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

// One completed system call of a trace, as strace printed it (with every
// string byte in \xHH form).
struct SystemCall {
    pid_t pid;
    std::string name;
    std::string arguments;
    // E.g. "12", "-1 EINTR (Interrupted system call)" or "?".
    std::string result;
    // strace tampered with the call (an inject= option).
    bool injected;
};

// A write or writev.
struct WriteCall {
    // "write" or "writev".
    std::string name;
    int descriptor;
    // The bytes the call was handed: a writev's buffers one after another.
    std::string data;
    // The buffers one by one: a write's one, a writev's in their order.
    std::vector<std::string> buffers;
    // The bytes it took, or -1 when it failed or its result is unknown.
    long result;
    // The errno name of a failure, e.g. "EINTR"; empty on success.
    std::string error;
    bool injected;
};

// Runs a program under `strace -f -qq -o TRACEFILE -e trace=write,writev,...`,
// into a trace file of its own. strace exits with the traced program's
// status and re-raises the signal that killed it.
class Trace {
  public:
    // Traces write, writev and the extra system calls (which an inject= option on
    // them needs), passing the strace options on, e.g.
    // {"-e", "inject=write:error=EIO:when=1"}.
    explicit Trace(std::vector<std::string> options = {},
                   const std::vector<std::string>& extraSystemCalls = {});

    // The command that runs the given one under strace. strace starts the
    // program with its path as argv[0], followed by the command's
    // arguments after argv[0].
    [[nodiscard]] Command wrap(Command command) const;

    // The calls of the last run, in the order in which they ended.
    [[nodiscard]] std::vector<SystemCall> calls() const;
    // The write and writev calls on the descriptor.
    [[nodiscard]] std::vector<WriteCall> writesTo(int descriptor) const;
    // The trace file as it is, for failure messages.
    [[nodiscard]] std::string text() const;

  private:
    std::vector<std::string> options_;
    std::string traced_;
    TemporaryDirectory directory_;
    std::string file_;
};

// The bytes of the call's first string argument (e.g. the path of an openat),
// or nothing when it has none.
std::string firstStringOf(const SystemCall& call);

// What the write calls took, in order: each call's data cut to its result.
std::string bytesTaken(const std::vector<WriteCall>& writes);

} // namespace harness
