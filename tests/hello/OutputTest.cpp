// hello's greeting on each kind of standard output, and what it does when
// the output is lost.
#include "Hello.hpp"

#include "harness/Strace.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hello_tests {
namespace {

using harness::Output;

// Names a test after its destination. The names must differ within one instantiation, or
// GoogleTest rejects it.
std::string outputName(const testing::TestParamInfo<Output>& test)
{
    return harness::nameOf(test.param);
}

class GreetingTest : public testing::TestWithParam<Output> {};

// The exact bytes also rule out a carriage return: the terminal's output
// processing is off, so any "\r" would be hello's own.
TEST_P(GreetingTest, WritesTheTwelveBytesAndExitsZero)
{
    harness::Result result = harness::run(hello(GetParam()));

    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
}

// Equal output alone could come from several smaller writes, so this test counts the requests in
// strace's record. It also checks that nothing was written to descriptor 2.
TEST_P(GreetingTest, MakesOneWriteRequestOfTwelveBytes)
{
    harness::Trace trace;
    harness::Result result = harness::run(trace.wrap(hello(GetParam())));

    ASSERT_EQ(result.termination, harness::exitedWith(0)) << trace.text();
    std::vector<harness::WriteCall> writes = trace.writesTo(1);
    // Must be an ASSERT, since writes[0] below does not exist when the list is empty.
    ASSERT_EQ(writes.size(), 1U) << trace.text();
    EXPECT_EQ(writes[0].data, greeting);
    // The return value of the write: all twelve bytes were taken at once, so there was no rest to
    // send.
    EXPECT_EQ(writes[0].result, 12);
    EXPECT_TRUE(trace.writesTo(2).empty()) << trace.text();
}

INSTANTIATE_TEST_SUITE_P(Destinations, GreetingTest,
                         testing::Values(Output::File, Output::Pipe, Output::Terminal), outputName);

// What is added to a plain hello command. No input (nullopt) differs from an empty string, which
// would be input of zero length.
struct Invocation {
    const char* name;
    std::vector<std::string> extraArguments;
    std::optional<std::string> input;
};

void PrintTo(const Invocation& invocation, std::ostream* stream) { *stream << invocation.name; }

class InvocationTest : public testing::TestWithParam<Invocation> {};

TEST_P(InvocationTest, ChangesNothing)
{
    harness::Command command = hello();
    // Appended after argv[0], so "Words" runs with the program's path, "goodbye" and "world". Both
    // iterators come from the same stored parameter, because GetParam returns a reference.
    command.arguments.insert(command.arguments.end(), GetParam().extraArguments.begin(),
                             GetParam().extraArguments.end());
    command.input = GetParam().input;

    harness::Result result = harness::run(command);

    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
}

// Neither options nor "-" have a meaning for hello, and text on its standard input must not show
// up in the output: each case expects the bare greeting and status 0.
INSTANTIATE_TEST_SUITE_P(
    ArgumentsAndInput, InvocationTest,
    testing::Values(Invocation{"Options", {"--help", "-v", "--version"}, std::nullopt},
                    Invocation{"Words", {"goodbye", "world"}, std::nullopt},
                    Invocation{"EmptyArgument", {""}, std::nullopt},
                    Invocation{"TextOnStandardInput", {}, "goodbye world\n"},
                    Invocation{"DashAndInput", {"-"}, "x"}),
    [](const testing::TestParamInfo<Invocation>& test) { return std::string(test.param.name); });

// Standard output that is not a terminal, where the one write at exit fails.
struct LostOutput {
    Output output;
    // The error's symbolic name as it stands in the trace, such as "EPIPE", not its number.
    const char* error;
};

// Shows the destination alone, which already tells the cases apart.
void PrintTo(const LostOutput& lost, std::ostream* stream)
{
    harness::PrintTo(lost.output, stream);
}

class LostOutputTest : public testing::TestWithParam<LostOutput> {};

// The greeting is gone, yet hello must end with status 0 and stay silent. For the pipe without a
// reader this also shows that SIGPIPE, whose default action kills the process, does not end it.
TEST_P(LostOutputTest, IsIgnoredWithoutReport)
{
    harness::Result result = harness::run(hello(GetParam().output));

    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.errorOutput, "");
}

// Silence and status 0 would also fit a program that never tried to write. The trace shows that it
// did try, that the write failed with the expected error and that it was not repeated.
TEST_P(LostOutputTest, FollowsOneFailedWrite)
{
    harness::Trace trace;
    harness::Result result = harness::run(trace.wrap(hello(GetParam().output)));

    EXPECT_EQ(result.termination, harness::exitedWith(0)) << trace.text();
    EXPECT_EQ(result.errorOutput, "");
    std::vector<harness::WriteCall> writes = trace.writesTo(1);
    ASSERT_EQ(writes.size(), 1U) << trace.text();
    EXPECT_EQ(writes[0].error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Destinations, LostOutputTest,
                         testing::Values(LostOutput{Output::PipeWithoutReader, "EPIPE"},
                                         LostOutput{Output::Closed, "EBADF"},
                                         LostOutput{Output::FullDevice, "ENOSPC"}),
                         [](const testing::TestParamInfo<LostOutput>& test) {
                             return std::string(harness::nameOf(test.param.output));
                         });

} // namespace
} // namespace hello_tests
