// The seventeen operations without an implementation, run as a real process
// by probe under hello's own frame.
#include "Probe.hpp"

#include "harness/Process.hpp"
#include "harness/Strace.hpp"
#include "harness/TestLocales.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iconv.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using probe_tests::probe;

// An operation's name, as probe takes it for a request, and the source position that its report
// must give.
struct Operation {
    const char* name;
    std::int64_t line;
    std::int64_t column;
};

// "main" is left out because it succeeds. For the first entry the report must contain "undefined,
// called at src/Main:10:9".
const Operation operations[] = {
    {"elem'", 10, 9},     {"concat'", 19, 11},    {"intersperse'", 30, 16}, {"wordNumber", 46, 14},
    {"merge", 59, 9},     {"msort", 68, 9},       {"halve", 75, 9},         {"all'", 87, 8},
    {"any'", 91, 8},      {"takeWhile'", 95, 14}, {"dropWhile'", 99, 14},   {"altMap", 112, 10},
    {"dec2int", 122, 11}, {"or'", 135, 7},        {"reverse'", 139, 12},    {"filter'", 143, 11},
    {"elem''", 155, 10},
};

// Splits at each line feed, so n line feeds give n + 1 pieces: "a\nb\n" becomes "a", "b" and "".
// The pieces are views into the caller's text, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        lines.push_back(text.substr(0, end));
        // Drops the line and its line feed, so the next find starts at the beginning of the rest.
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
    // Rejects an empty path, a missing position and an empty module. In "runtime/Error.cpp:80:14
    // in base:Error" the position is found at 17 and is 15 long, which leaves the 5 characters of
    // "Error" after index 32. The npos test has to come before the sum, which would wrap around.
    if (at == 0 || at == std::string_view::npos || at + position.size() == line.size()) {
        return false;
    }
    const std::string_view path = line.substr(0, at);
    const std::string_view module = line.substr(at + position.size());
    return path.find(' ') == std::string_view::npos && module.find(' ') == std::string_view::npos;
}

// Checks a placeholder's four-line report, "NAME: " first. A failure shows
// only the start of a long name.
void expectPlaceholderReport(std::string_view report, const std::string& name,
                             const Operation& operation)
{
    const std::string prefix = name + ": ";
    ASSERT_TRUE(report.starts_with(prefix)) << "the report starts " << report.substr(0, 64)
                                            << "; the name starts " << name.substr(0, 64);
    report.remove_prefix(prefix.size());
    const std::vector<std::string_view> lines = linesOf(report);
    ASSERT_EQ(lines.size(), 5U) << report;
    EXPECT_EQ(lines[0], "Prelude.undefined");
    EXPECT_EQ(lines[1], "CallStack (from HasCallStack):");
    EXPECT_TRUE(isErrorLine(lines[2])) << lines[2];
    EXPECT_EQ(lines[3], "  undefined, called at src/Main:" + std::to_string(operation.line) + ":" +
                            std::to_string(operation.column) + " in main:Main");
    EXPECT_EQ(lines[4], "");
}

const Operation& concatPrime = operations[1];

// The text of or's report, with the runtime's own error line.
const std::string orPrimeReport = "Prelude.undefined\n"
                                  "CallStack (from HasCallStack):\n"
                                  "  error, called at runtime/Error:80:14 in base:Error\n"
                                  "  undefined, called at src/Main:135:7 in main:Main";

TEST(Placeholders, EachEndsTheProgramWithItsOwnPosition)
{
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        const harness::Result result = harness::run(probe({operation.name}));
        EXPECT_EQ(result.termination, harness::exitedWith(1));
        EXPECT_EQ(result.output, "");
        expectPlaceholderReport(result.errorOutput, "probe", operation);
    }
}

TEST(Placeholders, OutputWrittenBeforeTheFailureLeavesBeforeTheReport)
{
    harness::Trace trace;
    const harness::Result result =
        harness::run(trace.wrap(probe({"main", "concat'"}, harness::Output::File)));

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.output, "hello world\n");
    std::vector<int> descriptorsWritten;
    for (const harness::SystemCall& call : trace.calls()) {
        const std::string descriptor = call.arguments.substr(0, call.arguments.find(','));
        // Other descriptors belong to a sanitizer's runtime, when there is one.
        if ((call.name == "write" || call.name == "writev") &&
            (descriptor == "1" || descriptor == "2")) {
            descriptorsWritten.push_back(std::stoi(descriptor));
        }
    }
    EXPECT_EQ(descriptorsWritten, (std::vector<int>{1, 2})) << trace.text();
}

// The report leaves in one writev: the program name and ": " as they are,
// the text, and the line feed.
TEST(Placeholders, TheReportLeavesAsOneWritev)
{
    harness::Trace trace;
    const harness::Result result = harness::run(trace.wrap(probe({"or'"})));

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    const std::vector<harness::WriteCall> writes = trace.writesTo(2);
    ASSERT_EQ(writes.size(), 1U) << trace.text();
    EXPECT_EQ(writes[0].name, "writev");
    EXPECT_EQ(writes[0].buffers, (std::vector<std::string>{"probe", ": ", orPrimeReport, "\n"}));
    EXPECT_EQ(result.errorOutput, "probe: " + orPrimeReport + "\n");
}

#ifdef __SANITIZE_ADDRESS__
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

// Enough for probe to fail and report (it needs about 212 KiB), too little
// for a further allocation of 128 KiB, such as a copy of the longest name.
constexpr rlim_t tightDataLimit = rlim_t{272} * 1024;

// The report names the program straight from argv[0]: with the longest
// argument the kernel takes (MAX_ARG_STRLEN less its NUL) and no memory for a
// copy of it, the whole report still leaves. The same limit with a short name
// shows that the limit alone does not stop probe.
TEST(Placeholders, AReportNeedsNoCopyOfTheProgramName)
{
    if (underAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory counts against RLIMIT_DATA";
    }
    for (const std::string& name : {std::string("probe"), std::string(131071, 'p')}) {
        SCOPED_TRACE("a name of " + std::to_string(name.size()) + " bytes");
        harness::Command command = probe({"concat'"});
        command.arguments[0] = name;
        command.dataLimit = tightDataLimit;
        const harness::Result result = harness::run(command);

        EXPECT_EQ(result.termination, harness::exitedWith(1));
        expectPlaceholderReport(result.errorOutput, name, concatPrime);
    }
}

// With nowhere for the report to go, the exit status is all that still tells of the failure.
TEST(Placeholders, AClosedStandardErrorLosesTheReportButNotTheStatus)
{
    harness::Command command = probe({"or'"});
    command.errorOutput = harness::ErrorOutput::Closed;
    EXPECT_EQ(harness::run(command).termination, harness::exitedWith(1));
}

// The text as iconv converts it from ISO 8859-1 into the character set,
// ending with the call that closes a shift state.
std::string convertedInto(std::string text, const std::string& characterSet)
{
    iconv_t converter = iconv_open(characterSet.c_str(), "ISO-8859-1");
    // iconv_open reports failure as (iconv_t)-1.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert into " << characterSet;
        return "";
    }
    // UTF-7 turns three bytes into at most eight.
    std::string converted(text.size() * 3 + 16, '\0');
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    EXPECT_NE(iconv(converter, nullptr, nullptr, &out, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);
    converted.resize(converted.size() - outLeft);
    return converted;
}

// The failure's text is converted into the locale's character set, a shift
// state closed at its end; the program name, ": " and the final line feed
// are the frame's own bytes. The test locales are named after their sets.
class ReportInLocaleTest : public testing::TestWithParam<std::string_view> {};

TEST_P(ReportInLocaleTest, IsInTheLocalesCharacterSet)
{
    harness::Command command = probe({"or'"});
    command.environment = harness::testLocaleEnvironment(GetParam());
    const harness::Result result = harness::run(command);

    EXPECT_EQ(result.termination, harness::exitedWith(1));
    EXPECT_EQ(result.errorOutput,
              "probe: " + convertedInto(orPrimeReport, std::string(GetParam())) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Placeholders, ReportInLocaleTest,
                         testing::Values(harness::ebcdicLocale, harness::utf7ImapLocale),
                         [](const testing::TestParamInfo<std::string_view>& test) {
                             std::string name(test.param);
                             std::erase(name, '-');
                             return name;
                         });

// Standard output is set up, and its terminal tested, at its first use: a
// run whose failure comes before any never tests it, not even in the top
// handler's flush.
struct OutputUse {
    const char* name;
    std::vector<std::string> requests;
    bool testsTheTerminal;
};

void PrintTo(const OutputUse& use, std::ostream* stream) { *stream << use.name; }

class OutputUseTest : public testing::TestWithParam<OutputUse> {};

TEST_P(OutputUseTest, TestsTheTerminalOnlyWhenUsed)
{
    harness::Trace trace({}, {"ioctl"});
    const harness::Result result = harness::run(trace.wrap(probe(GetParam().requests)));

    EXPECT_EQ(result.termination, harness::exitedWith(1)) << trace.text();
    const std::vector<harness::SystemCall> calls = trace.calls();
    EXPECT_EQ(std::any_of(calls.begin(), calls.end(),
                          [](const harness::SystemCall& call) {
                              return call.name == "ioctl" && call.arguments.starts_with("1, ");
                          }),
              GetParam().testsTheTerminal)
        << trace.text();
}

INSTANTIATE_TEST_SUITE_P(Placeholders, OutputUseTest,
                         testing::Values(OutputUse{"FailureAlone", {"concat'"}, false},
                                         OutputUse{"MainThenFailure", {"main", "concat'"}, true}),
                         [](const testing::TestParamInfo<OutputUse>& test) {
                             return std::string(test.param.name);
                         });

// probe receives just argv[0], finds no requests and calls main once.
TEST(Probe, WithoutRequestsItGreetsAsHelloDoes)
{
    const harness::Result result = harness::run(probe({}));
    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.output, "hello world\n");
    EXPECT_EQ(result.errorOutput, "");
}

} // namespace
