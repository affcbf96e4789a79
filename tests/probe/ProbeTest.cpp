// The seventeen operations without an implementation, run as a real process
// by probe under hello's own frame.
#include "harness/Process.hpp"
#include "harness/Strace.hpp"
#include "harness/TestLocales.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <iconv.h>
#include <regex>
#include <string>
#include <vector>

namespace {

harness::Command probe(std::vector<std::string> requests,
                       harness::Output output = harness::Output::Pipe)
{
    requests.insert(requests.begin(), PROBE_PROGRAM);
    return harness::Command{
        .program = PROBE_PROGRAM, .arguments = std::move(requests), .output = output};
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

// The four lines of a placeholder's report; the runtime's own `error` line
// is checked for its form only.
std::regex reportOf(const Operation& operation)
{
    return std::regex("probe: Prelude\\.undefined\n"
                      "CallStack \\(from HasCallStack\\):\n"
                      "  error, called at [^ :\n]+:80:14 in base:[^ \n]+\n"
                      "  undefined, called at src/Main:" +
                      std::to_string(operation.line) + ":" + std::to_string(operation.column) +
                      " in main:Main\n");
}

TEST(Placeholders, EachEndsTheProgramWithItsOwnPosition)
{
    for (const Operation& operation : operations) {
        const harness::Result result = harness::run(probe({operation.name}));
        EXPECT_EQ(result.termination, harness::exitedWith(1)) << operation.name;
        EXPECT_EQ(result.output, "") << operation.name;
        EXPECT_TRUE(std::regex_match(result.errorOutput, reportOf(operation)))
            << operation.name << ":\n"
            << result.errorOutput;
    }
}

TEST(Placeholders, OutputWrittenBeforeTheFailureLeavesBeforeTheReport)
{
    harness::Trace trace({}, {"write"});
    const harness::Result result =
        harness::run(trace.wrap(probe({"main", "concat'"}, harness::Output::File)));

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.output, "hello world\n");
    std::vector<std::string> descriptorsWritten;
    for (const harness::SystemCall& call : trace.calls()) {
        if (call.name == "write") {
            descriptorsWritten.push_back(call.arguments.substr(0, call.arguments.find(',')));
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
    const std::string text = "Prelude.undefined\n"
                             "CallStack (from HasCallStack):\n"
                             "  error, called at runtime/Error.cpp:80:14 in base:Error\n"
                             "  undefined, called at src/Main:135:7 in main:Main";
    iconv_t converter = iconv_open("EBCDIC-US", "ISO-8859-1");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string converted(text.size(), '\0');
    char* in = const_cast<char*>(text.data());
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
