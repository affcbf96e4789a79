// hello under SIGQUIT and SIGINT, delivered while it is held in a write and
// during its start-up.
#include "Hello.hpp"

#include "harness/Strace.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hello_tests {
namespace {

using harness::Output;

constexpr std::string_view backtraceNotice = "This build does not support backtraces.\n";

// A standard output that holds hello's write until the test lets it go.
class HeldWriteTest : public testing::TestWithParam<Output> {
  protected:
    static harness::Command heldHello()
    {
        harness::Command command = hello(GetParam());
        command.terminalSuspended = GetParam() == Output::Terminal;
        return command;
    }

    // A full pipe lets go when wait() drains it; a terminal needs resuming.
    static void letGo(harness::Process& process)
    {
        if (GetParam() == Output::Terminal) {
            process.resumeTerminal();
        }
    }
};

TEST_P(HeldWriteTest, QuitPrintsTheNoticeAndCarriesOn)
{
    harness::Process process(heldHello());
    process.waitUntilBlockedInWrite(1);

    process.sendSignal(SIGQUIT);
    EXPECT_EQ(process.waitForErrorOutput(backtraceNotice.size()), backtraceNotice);
    letGo(process);
    harness::Result result = process.wait();

    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, backtraceNotice);
}

// The write at exit to a full pipe, and the write from inside main to a
// suspended terminal.
INSTANTIATE_TEST_SUITE_P(Holds, HeldWriteTest, testing::Values(Output::FullPipe, Output::Terminal),
                         [](const testing::TestParamInfo<Output>& test) {
                             return std::string(harness::nameOf(test.param));
                         });

// The signal is pending before the terminal resumes, so hello sees it while
// main is still in its write.
TEST(InterruptInMain, FlushesTheGreetingAndDiesBySigint)
{
    harness::Command command = hello(Output::Terminal);
    command.terminalSuspended = true;
    harness::Process process(command);
    process.waitUntilBlockedInWrite(1);

    process.sendSignal(SIGINT);
    process.resumeTerminal();
    harness::Result result = process.wait();

    EXPECT_EQ(result.termination, harness::killedBy(SIGINT));
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
}

// strace fails main's write with EINTR and delivers SIGINT with it; strace
// re-raises the signal that kills hello.
TEST(InterruptInMain, InjectedWithAnInterruptedWrite)
{
    harness::Trace trace({"-e", "inject=write:error=EINTR:signal=SIGINT:when=1"});
    harness::Result result = harness::run(trace.wrap(hello(Output::Terminal)));

    EXPECT_EQ(result.termination, harness::killedBy(SIGINT)) << trace.text();
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
}

// The position, among hello's rt_sigaction calls, of the one that sets the
// SIGPIPE handler: the start-up SIGINT handler is in place by then and
// main has not begun. Found from a trace rather than assumed, since the
// sanitizer runtimes set handlers of their own first.
int sigpipeHandlerCall()
{
    harness::Trace trace({}, {"rt_sigaction"});
    harness::run(trace.wrap(hello()));
    int position = 0;
    for (const harness::SystemCall& call : trace.calls()) {
        if (call.name != "rt_sigaction") {
            continue;
        }
        ++position;
        if (call.arguments.starts_with("SIGPIPE, {")) {
            return position;
        }
    }
    ADD_FAILURE() << "no rt_sigaction for SIGPIPE in:\n" << trace.text();
    return 0;
}

// SIGINT delivered on start-up's system calls from `first` to `last`.
harness::Result interruptedInStartUp(int first, int last)
{
    harness::Trace trace({"-e", "inject=rt_sigaction:signal=SIGINT:when=" + std::to_string(first) +
                                    ".." + std::to_string(last)},
                         {"rt_sigaction"});
    return harness::run(trace.wrap(hello()));
}

TEST(InterruptInStartUp, IsReportedWithStatus252)
{
    const int call = sigpipeHandlerCall();
    ASSERT_GT(call, 0);
    const harness::Result result = interruptedInStartUp(call, call);

    EXPECT_EQ(result.termination, harness::exitedWith(252));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, programName + ": interrupted\n");
}

// The second signal, on the call that sets the SIGQUIT handler, ends the
// process there and then.
TEST(InterruptInStartUp, ASecondOneEndsItAtOnceWithoutReport)
{
    const int call = sigpipeHandlerCall();
    ASSERT_GT(call, 0);
    const harness::Result result = interruptedInStartUp(call, call + 1);

    EXPECT_EQ(result.termination, harness::exitedWith(252));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, "");
}

} // namespace
} // namespace hello_tests
