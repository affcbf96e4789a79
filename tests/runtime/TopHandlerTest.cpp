// The top-level handler ends every run, in a process of its own: a death
// test's child, whose program name is empty.
#include "runtime/TopHandler.hpp"

#include "runtime/Failure.hpp"
#include "runtime/StandardOutput.hpp"
#include "runtime/TextStream.hpp"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

namespace runtime {
namespace {

// Starts with the colon that follows the empty program name. It must be defined before `cases`,
// whose initialiser copies it.
const std::string cannotReport =
    ": encountered an exception while trying to report an exception.\n"
    "One possible reason for this is that we failed while trying to encode an error message. "
    "Check that your locale is configured properly.\n";

// A death test's pattern that matches `text` and nothing else.
std::string exactly(std::string_view text)
{
    // A death test searches for its pattern anywhere in the error output. Without the anchors
    // extra output would pass, and an empty text, here "^$", would match whatever was printed.
    std::string pattern = "^";
    for (const char character : text) {
        // "(Broken pipe)" becomes "\(Broken pipe\)"; bare, the parentheses would form a group and
        // match no parenthesis.
        if (std::string_view(".[]()*+?{}|^$\\").find(character) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += character;
    }
    return pattern + "$";
}

// Composing its text fails, every time, with another failure of its kind.
class Unreportable final : public Failure {
  public:
    // Reporting the failure of the report fails in the same way, so a handler that simply tried
    // again would never end.
    [[nodiscard]] TextBuffer text() const override { throw Unreportable(); }
};

// Composing its text runs out of memory.
class TooLongToReport final : public Failure {
  public:
    [[nodiscard]] TextBuffer text() const override { throw std::bad_alloc(); }
};

std::array<char, 8> otherCharacters{};
std::array<char, 8> otherBytes{};

std::exception_ptr brokenPipeOn(const TextStream& stream)
{
    return std::make_exception_ptr(
        IOFailure::ofSystemCall("commitBuffer", EPIPE, NamedStream{&stream, stream.name()}));
}

struct Case {
    const char* name;
    // A function, so that the failure and the streams it refers to are made when the case runs,
    // not while `cases` is initialised.
    std::exception_ptr (*failure)();
    int status;
    std::string errorOutput;
};

const Case cases[] = {
    {"a failure of no known kind", [] { return std::make_exception_ptr(42); }, 1, cannotReport},
    {"a failure whose report fails for ever",
     [] { return std::make_exception_ptr(Unreportable()); }, 1, cannotReport},
    {"a failure whose report runs out of memory",
     [] { return std::make_exception_ptr(TooLongToReport()); }, 1, ": std::bad_alloc\n"},
    {"a broken pipe on standard output", [] { return brokenPipeOn(standardOutput()); }, 0, ""},
    {"a broken pipe on another stream of the same name",
     [] {
         // Shares descriptor and name with standard output, so its address is what sets it apart:
         // this broken pipe must be reported with status 1, where the one on standard output ends
         // silently with 0.
         static const TextStream other(STDOUT_FILENO, "<stdout>", TextStream::Buffering::Full,
                                       Encoder::forCharacterSet("UTF-8"), ::write,
                                       {otherCharacters, otherBytes});
         standardOutput();
         return brokenPipeOn(other);
     },
     1, ": <stdout>: commitBuffer: resource vanished (Broken pipe)\n"},
};

TEST(TopHandlerDeathTest, EndsEveryRunWithTheOutcomeOfItsFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        // topHandler ends the process, so the whole statement, c.failure() included, runs in the
        // child.
        EXPECT_EXIT(topHandler(c.failure()), testing::ExitedWithCode(c.status),
                    exactly(c.errorOutput))
            << c.name;
    }
}

} // namespace
} // namespace runtime
