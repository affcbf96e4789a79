/*
 * Wraps a command so that strace runs it and logs its system calls to a file, then turns that log
 * back into calls and writes. The log's lines pass through leadingPid and CallAssembler to
 * parseCall, which yields SystemCall values; writesTo narrows these to one descriptor and decodes
 * their buffers. The parsing depends on the options that wrap() sets, above all hexadecimal
 * strings. The file is read afresh on each request, so ask after the traced program has ended.
 */
#include "Strace.hpp"

#include "Descriptor.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace harness {

namespace {

constexpr std::string_view unfinishedMark = " <unfinished ...>";
constexpr std::string_view resumedMark = " resumed>";
// The leading space belongs to the mark, so removing it leaves the result without a trailing
// blank.
constexpr std::string_view injectedMark = " (INJECTED)";

// A final line feed adds no empty line: "a\nb\n" gives "a" and "b". Empty lines in between are
// kept.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool removeSuffix(std::string& text, std::string_view suffix)
{
    if (!text.ends_with(suffix)) {
        return false;
    }
    text.erase(text.size() - suffix.size());
    return true;
}

// Parses "NAME(ARGUMENTS) = RESULT[ (INJECTED)]", where strace may pad the
// space before "=" to line results up.
std::optional<SystemCall> parseCall(pid_t pid, std::string line)
{
    // Taken off first, because the result is read as everything up to the end of the line.
    bool injected = removeSuffix(line, injectedMark);
    std::size_t open = line.find('(');
    // The last " = " is the separator, so one inside the arguments does no harm.
    std::size_t equals = line.rfind(" = ");
    if (open == std::string::npos || equals == std::string::npos || equals <= open) {
        return std::nullopt;
    }
    // Steps back over the padding. In "close(3)      = 0" the separator is found at 13 and the
    // parenthesis at 7, leaving "3" as the arguments and "0" as the result.
    std::size_t close = line.find_last_not_of(' ', equals);
    if (line[close] != ')') {
        return std::nullopt;
    }
    return SystemCall{pid, line.substr(0, open), line.substr(open + 1, close - open - 1),
                      line.substr(equals + 3), injected};
}

// Joins the two halves of a call that strace printed as "<unfinished ...>"
// and "<... NAME resumed>", which happens when the calls of several
// processes or threads overlap.
class CallAssembler {
  public:
    // Gives a call once its line is complete, and nothing for a first half or a line that does not
    // parse. Halves are matched by pid, as a thread is inside one system call at a time.
    std::optional<SystemCall> take(pid_t pid, std::string line)
    {
        if (removeSuffix(line, unfinishedMark)) {
            started_[pid] = std::move(line);
            return std::nullopt;
        }
        if (line.starts_with("<... ")) {
            std::size_t resumed = line.find(resumedMark);
            if (resumed == std::string::npos) {
                return std::nullopt;
            }
            // The half "write(1, "\x61", 1" and the rest ") = 1" join into one ordinary line. With
            // no stored half, the line has no opening parenthesis before " = ", and parseCall
            // rejects it.
            line = started_[pid] + line.substr(resumed + resumedMark.size());
            started_.erase(pid);
        }
        return parseCall(pid, std::move(line));
    }

  private:
    std::map<pid_t, std::string> started_;
};

// Expects a valid hexadecimal digit and does not check. Setting bit 0x20 lowers a letter's case,
// so 'F' and 'f' both give 15.
int hexDigit(char digit) { return digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10; }

// Decodes the string argument that starts at `from` or after it, printed by
// -xx as "\xHH\xHH..." (so with no quote inside), and moves `from` past it.
// Gives nothing, and `from` at the end, when there is none.
std::string decodeString(const std::string& arguments, std::size_t& from)
{
    std::size_t open = arguments.find('"', from);
    std::size_t close = open == std::string::npos ? open : arguments.find('"', open + 1);
    std::string bytes;
    if (close == std::string::npos) {
        from = arguments.size();
        return bytes;
    }
    // Each byte takes four characters, of which the backslash and the x are skipped: \x61 gives 6
    // * 16 + 1 = 97. The bound keeps an incomplete group from being read.
    for (std::size_t at = open + 1; at + 4 <= close; at += 4) {
        bytes.push_back(
            static_cast<char>(hexDigit(arguments[at + 2]) * 16 + hexDigit(arguments[at + 3])));
    }
    from = close + 1;
    return bytes;
}

// A write's one buffer, or the iov_base of each element of a writev's
// array, as in "2, [{iov_base="\x61", iov_len=1}, {iov_base=...}], 2".
std::vector<std::string> buffersOf(const SystemCall& call)
{
    std::size_t from = 0;
    if (call.name == "write") {
        return {decodeString(call.arguments, from)};
    }
    constexpr std::string_view base = "iov_base=";
    std::vector<std::string> buffers;
    for (std::size_t at = call.arguments.find(base); at != std::string::npos;
         at = call.arguments.find(base, from)) {
        // Moved forward even when no string follows, so the next search does not find the same
        // element again.
        from = at + base.size();
        // An unreadable buffer shows as an address, not a string.
        if (call.arguments.compare(from, 1, "\"") == 0) {
            buffers.push_back(decodeString(call.arguments, from));
        } else {
            // An empty entry keeps the positions in line with the elements of the array.
            buffers.emplace_back();
        }
    }
    return buffers;
}

// The errno name in a failed call's result, as in "-1 EINTR (...)".
std::string errorName(const std::string& result)
{
    // In "-1 EINTR (...)" the spaces are at 2 and 8, so five characters from 3 on are taken. A
    // result without a space gives an empty name.
    std::size_t start = result.find(' ');
    if (start == std::string::npos) {
        return "";
    }
    std::size_t end = result.find(' ', start + 1);
    return result.substr(start + 1, end == std::string::npos ? end : end - start - 1);
}

WriteCall toWriteCall(const SystemCall& call)
{
    int descriptor = static_cast<int>(std::strtol(call.arguments.c_str(), nullptr, 10));
    // A result of "?" means that strace saw no return value; it is recorded as -1, like a failure.
    bool known = !call.result.starts_with("?");
    long result = known ? std::strtol(call.result.c_str(), nullptr, 10) : -1;
    std::vector<std::string> buffers = buffersOf(call);
    std::string data;
    for (const std::string& buffer : buffers) {
        // Joins what the program offered to write, which may be more than the call accepted;
        // bytesTaken applies the result.
        data += buffer;
    }
    return WriteCall{call.name,          descriptor, std::move(data),
                     std::move(buffers), result,     result < 0 ? errorName(call.result) : "",
                     call.injected};
}

// Turns "1234  write(..." into 1234 and "write(...". A line with no number gives 0 and keeps its
// text.
pid_t leadingPid(std::string& line)
{
    std::size_t digits = line.find_first_not_of("0123456789");
    auto pid = static_cast<pid_t>(std::strtol(line.c_str(), nullptr, 10));
    std::size_t rest = line.find_first_not_of(' ', digits);
    line.erase(0, rest == std::string::npos ? line.size() : rest);
    return pid;
}

// The comma comes before each name, so the result can follow "write,writev" directly and an empty
// list adds nothing.
std::string joinedWithCommas(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        joined += "," + name;
    }
    return joined;
}

} // namespace

// file_ is built from directory_, so directory_ has to be declared before it in the class.
Trace::Trace(std::vector<std::string> options, const std::vector<std::string>& extraSystemCalls)
    : options_(std::move(options)),
      traced_("trace=write,writev" + joinedWithCommas(extraSystemCalls)),
      file_((directory_.path() / "trace").string())
{
}

// The other settings of the command, such as streams and environment, now apply to strace, which
// passes them on to the program. The pid of the resulting Process is that of strace.
Command Trace::wrap(Command command) const
{
    if (command.arguments.empty()) {
        throw std::invalid_argument("strace cannot start a program with an empty argv");
    }
    // -xx prints strings in the form decodeString reads, -f adds the pid that leadingPid removes,
    // and -o keeps the log out of the program's standard error. Strings are cut after 65536 bytes,
    // so longer buffers decode only in part.
    std::vector<std::string> arguments{"strace", "-f", "-qq", "-xx", "-s",
                                       "65536",  "-o", file_, "-e",  traced_};
    arguments.insert(arguments.end(), options_.begin(), options_.end());
    // Ends strace's own options, so a program name that begins with a dash is not taken for one.
    arguments.emplace_back("--");
    arguments.push_back(command.program);
    // The caller's argv[0] is dropped, since strace takes the program's name for it. Skipping the
    // first element needs the check for an empty vector above.
    arguments.insert(arguments.end(), command.arguments.begin() + 1, command.arguments.end());
    command.program = STRACE_PROGRAM;
    command.arguments = std::move(arguments);
    return command;
}

std::vector<SystemCall> Trace::calls() const
{
    std::vector<SystemCall> calls;
    CallAssembler assembler;
    for (std::string line : splitLines(text())) {
        pid_t pid = leadingPid(line);
        // Lines for signals and for the end of a process are not calls.
        if (line.starts_with("---") || line.starts_with("+++")) {
            continue;
        }
        // An interrupted call takes its place in the list where it resumed, not where it began.
        if (std::optional<SystemCall> call = assembler.take(pid, std::move(line))) {
            calls.push_back(std::move(*call));
        }
    }
    return calls;
}

// Selects by descriptor number across all traced processes, and includes failed writes.
std::vector<WriteCall> Trace::writesTo(int descriptor) const
{
    std::vector<WriteCall> writes;
    for (const SystemCall& call : calls()) {
        if (call.name == "write" || call.name == "writev") {
            WriteCall write = toWriteCall(call);
            if (write.descriptor == descriptor) {
                writes.push_back(std::move(write));
            }
        }
    }
    return writes;
}

std::string Trace::text() const
{
    Descriptor file = openPath(file_.c_str(), O_RDONLY);
    return readFile(file);
}

// For a call whose first quoted argument is a path, this is the path. The result is empty when
// there is no string.
std::string firstStringOf(const SystemCall& call)
{
    std::size_t from = 0;
    return decodeString(call.arguments, from);
}

std::string bytesTaken(const std::vector<WriteCall>& writes)
{
    std::string taken;
    for (const WriteCall& write : writes) {
        // A write of "abc" that returned 2 adds "ab". Failed calls and those without a known
        // result hold -1 and add nothing.
        if (write.result > 0) {
            taken += write.data.substr(0, static_cast<std::size_t>(write.result));
        }
    }
    return taken;
}

} // namespace harness
