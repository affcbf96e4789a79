// The seventeen operations without an implementation, run as a real process
// by probe under hello's own frame.
#include "harness/Process.hpp"
#include "harness/Strace.hpp"
#include "harness/TestLocales.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string probeProgram = PROBE_PROGRAM;

harness::Command probe(const std::vector<std::string>& requests,
                       harness::Output output = harness::Output::Pipe)
{
    std::vector<std::string> arguments{probeProgram};
    arguments.insert(arguments.end(), requests.begin(), requests.end());
    return harness::Command{
        .program = probeProgram, .arguments = std::move(arguments), .output = output};
}

struct Operation {
    const char* name;
    std::int64_t line;
    std::int64_t column;
};

const Operation operations[] = {
    {"elem'", 10, 9},     {"concat'", 19, 11},    {"intersperse'", 30, 16}, {"wordNumber", 46, 14},
    {"merge", 59, 9},     {"msort", 68, 9},       {"halve", 75, 9},         {"all'", 87, 8},
    {"any'", 91, 8},      {"takeWhile'", 95, 14}, {"dropWhile'", 99, 14},   {"altMap", 112, 10},
    {"dec2int", 122, 11}, {"or'", 135, 7},        {"reverse'", 139, 12},    {"filter'", 143, 11},
    {"elem''", 155, 10},
};

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    lines.push_back(text); // what follows the last line feed
    return lines;
}

// The runtime's own `error` line is checked for its form only:
// "  error, called at PATH:80:14 in base:MODULE", PATH and MODULE without
// blanks.
bool isErrorLine(std::string_view line)
{
    constexpr std::string_view head = "  error, called at ";
    constexpr std::string_view position = ":80:14 in base:";
    if (!line.starts_with(head)) {
        return false;
    }
    line.remove_prefix(head.size());
    const std::size_t at = line.find(position);
    if (at == 0 || at == std::string_view::npos || at + position.size() == line.size()) {
        return false;
    }
    const std::string_view path = line.substr(0, at);
    const std::string_view module = line.substr(at + position.size());
    return path.find(' ') == std::string_view::npos && module.find(' ') == std::string_view::npos;
}

TEST(Placeholders, EachEndsTheProgramWithItsOwnPosition)
{
    for (const Operation& operation : operations) {
        const harness::Result result = harness::run(probe({operation.name}));
        EXPECT_EQ(result.termination, harness::exitedWith(1)) << operation.name;
        EXPECT_EQ(result.output, "") << operation.name;
        const std::vector<std::string_view> lines = linesOf(result.errorOutput);
        ASSERT_EQ(lines.size(), 5U) << result.errorOutput;
        EXPECT_EQ(lines[0], "probe: Prelude.undefined");
        EXPECT_EQ(lines[1], "CallStack (from HasCallStack):");
        EXPECT_TRUE(isErrorLine(lines[2])) << lines[2];
        EXPECT_EQ(lines[3], "  undefined, called at src/Main:" + std::to_string(operation.line) +
                                ":" + std::to_string(operation.column) + " in main:Main");
        EXPECT_EQ(lines[4], "");
    }
}

TEST(Placeholders, OutputWrittenBeforeTheFailureLeavesBeforeTheReport)
{
    harness::Trace trace({}, {"writev"});
    const harness::Result result =
        harness::run(trace.wrap(probe({"main", "concat'"}, harness::Output::File)));

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.output, "hello world\n");
    std::vector<std::string> descriptorsWritten;
    for (const harness::SystemCall& call : trace.calls()) {
        const std::string descriptor = call.arguments.substr(0, call.arguments.find(','));
        // Other descriptors belong to a sanitizer's runtime, when there is one.
        const bool writes = call.name == "write" || call.name == "writev";
        if (writes && (descriptor == "1" || descriptor == "2")) {
            descriptorsWritten.push_back(descriptor);
        }
    }
    EXPECT_EQ(descriptorsWritten, (std::vector<std::string>{"1", "2"})) << trace.text();
}

TEST(Placeholders, AClosedStandardErrorLosesTheReportButNotTheStatus)
{
    harness::Command command = probe({"or'"});
    command.errorOutput = harness::ErrorOutput::Closed;
    EXPECT_EQ(harness::run(command).termination, harness::exitedWith(1));
}

// The failure's text is converted into the locale's character set; the
// program name, ": " and the final line feed are the frame's own bytes.
TEST(Placeholders, TheReportIsInTheLocalesCharacterSet)
{
    std::string text = "Prelude.undefined\n"
                       "CallStack (from HasCallStack):\n"
                       "  error, called at runtime/Error:80:14 in base:Error\n"
                       "  undefined, called at src/Main:135:7 in main:Main";
    iconv_t converter = iconv_open("EBCDIC-US", "ISO-8859-1");
    // iconv_open reports failure as (iconv_t)-1.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string converted(text.size(), '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    ASSERT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);

    harness::Command command = probe({"or'"});
    command.environment = harness::testLocaleEnvironment(harness::ebcdicLocale);
    const harness::Result result = harness::run(command);

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.errorOutput, "probe: " + converted + "\n");
}

TEST(Probe, WithoutRequestsItGreetsAsHelloDoes)
{
    const harness::Result result = harness::run(probe({}));
    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.output, "hello world\n");
    EXPECT_EQ(result.errorOutput, "");
}

} // namespace
