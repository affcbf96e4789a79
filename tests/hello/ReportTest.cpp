// How hello's reports and notices reach standard error: each in one request,
// a report as one writev of its program name, ": ", its text and a line feed.
#include "Hello.hpp"
#include "TracePositions.hpp"

#include "harness/Strace.hpp"
#include "harness/TestLocales.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace hello_tests {
namespace {

using harness::Output;

struct ErrorOutputCase {
    const char* name;
    harness::Command command;
    // The strace options that provoke it, found when the test runs.
    std::function<std::vector<std::string>()> injections;
    // The request it goes out in, and that request's buffers.
    std::string call;
    std::vector<std::string> buffers;
};

void PrintTo(const ErrorOutputCase& error, std::ostream* stream) { *stream << error.name; }

harness::Command inLocale(harness::Command command, std::string_view locale)
{
    command.environment = harness::testLocaleEnvironment(locale);
    return command;
}

std::vector<std::string> report(const std::string& text) { return {programName, ": ", text, "\n"}; }

class ErrorOutputTest : public testing::TestWithParam<ErrorOutputCase> {};

TEST_P(ErrorOutputTest, LeavesInOneRequest)
{
    harness::Trace trace(GetParam().injections(), {"rt_sigaction"});
    harness::Result result = harness::run(trace.wrap(GetParam().command));

    const std::vector<harness::WriteCall> writes = trace.writesTo(2);
    ASSERT_EQ(writes.size(), 1U) << trace.text();
    EXPECT_EQ(writes[0].name, GetParam().call) << trace.text();
    EXPECT_EQ(writes[0].buffers, GetParam().buffers) << trace.text();
    std::string whole;
    for (const std::string& buffer : GetParam().buffers) {
        whole += buffer;
    }
    EXPECT_EQ(result.errorOutput, whole);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ErrorOutputTest,
    testing::Values(
        ErrorOutputCase{"FailedWrite", hello(Output::Terminal),
                        [] {
                            return std::vector<std::string>{"-e", "inject=write:error=EIO:when=1"};
                        },
                        "writev",
                        report("<stdout>: commitBuffer: hardware fault (Input/output error)")},
        ErrorOutputCase{"InterruptedStartUp", hello(),
                        [] {
                            const int call = positionIn(hello(), "rt_sigaction", "SIGPIPE, {");
                            return std::vector<std::string>{
                                "-e",
                                "inject=rt_sigaction:signal=SIGINT:when=" + std::to_string(call)};
                        },
                        "writev", report("interrupted")},
        ErrorOutputCase{"Unencodable", inLocale(hello(), harness::unregisteredLocale),
                        [] { return std::vector<std::string>{}; }, "writev",
                        report(unencodableText)},
        // SIGQUIT's notice is no report: the handler writes it as it is.
        ErrorOutputCase{
            "QuitNotice",
            hello(),
            [] {
                return std::vector<std::string>{"-e", "inject=write:signal=SIGQUIT:when=1"};
            },
            "write",
            {"This build does not support backtraces.\n"}}),
    [](const testing::TestParamInfo<ErrorOutputCase>& test) {
        return std::string(test.param.name);
    });

} // namespace
} // namespace hello_tests
