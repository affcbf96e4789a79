// hello under SIGQUIT and SIGINT, delivered during its start-up, while main
// runs and after main has ended, and the signal actions it sets up.
#include "Hello.hpp"
#include "TracePositions.hpp"

#include "harness/Strace.hpp"
#include "probe/Probe.hpp"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace hello_tests {
namespace {

using harness::Output;
using probe_tests::probe;

constexpr std::string_view backtraceNotice = "This build does not support backtraces.\n";

// hello on a terminal whose output is suspended: its write from inside main
// blocks until the terminal resumes.
harness::Command helloOnASuspendedTerminal()
{
    harness::Command command = hello(Output::Terminal);
    command.terminalSuspended = true;
    return command;
}

// A standard output that holds hello's write until the test lets it go.
class HeldWriteTest : public testing::TestWithParam<Output> {
  protected:
    static harness::Command heldHello()
    {
        return GetParam() == Output::Terminal ? helloOnASuspendedTerminal() : hello(GetParam());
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
    harness::Process process(helloOnASuspendedTerminal());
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

// The second interrupt comes while the handler's flush of the first is held
// by the suspended terminal. By then the handler has put SIGINT's action back
// to the default, so the second kills at once, and the terminal, never
// resumed, gets nothing.
TEST(InterruptInMain, ASecondOneWhileTheFlushIsHeldKillsAtOnce)
{
    harness::Process process(helloOnASuspendedTerminal());
    process.waitUntilBlockedInWrite(1);

    process.sendSignal(SIGINT);
    process.waitUntilNotCatching(SIGINT);
    process.waitUntilBlockedInWrite(1);
    process.sendSignal(SIGINT);
    harness::Result result = process.wait();

    EXPECT_EQ(result.termination, harness::killedBy(SIGINT));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorOutput, "");
}

// strace delivers SIGINT on the terminal test of standard output, hello's
// first use of it inside main; the greeting is then still to be written.
class InterruptInMainTest : public testing::TestWithParam<Output> {};

TEST_P(InterruptInMainTest, OnTheTerminalTestWritesTheGreetingAndDiesBySigint)
{
    const int call = positionIn(hello(GetParam()), "ioctl", "1, TCGETS");
    ASSERT_GT(call, 0);
    harness::Trace trace({"-e", "inject=ioctl:signal=SIGINT:when=" + std::to_string(call)},
                         {"ioctl"});
    harness::Result result = harness::run(trace.wrap(hello(GetParam())));

    EXPECT_EQ(result.termination, harness::killedBy(SIGINT)) << trace.text();
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
}

INSTANTIATE_TEST_SUITE_P(NotATerminal, InterruptInMainTest,
                         testing::Values(Output::Pipe, Output::File),
                         [](const testing::TestParamInfo<Output>& test) {
                             return std::string(harness::nameOf(test.param));
                         });

// hello sends itself SIGINT to die by it; should it survive that (strace
// makes kill succeed without sending), it exits with 255.
TEST(InterruptInMain, OutlivingItsOwnSignalExitsWith255)
{
    harness::Trace trace(
        {"-e", "inject=write:error=EINTR:signal=SIGINT:when=1", "-e", "inject=kill:retval=0"},
        {"kill"});
    harness::Result result = harness::run(trace.wrap(hello(Output::Terminal)));

    EXPECT_EQ(result.termination, harness::exitedWith(255)) << trace.text();
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
    const std::vector<harness::SystemCall> calls = trace.calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const harness::SystemCall& call) {
        return call.name == "kill" && call.injected;
    })) << trace.text();
}

// After main has ended, a held write stands between the process and its
// end: the write at exit, the top handler's flush, or the report. A SIGINT
// then ends the process by SIGINT, leaving the held bytes unwritten. The
// harness reads nothing meanwhile, since reading would let the write go.
struct HeldEnd {
    const char* name;
    harness::Command command;
    int descriptor;
};

void PrintTo(const HeldEnd& held, std::ostream* stream) { *stream << held.name; }

harness::Command withFullErrorPipe(harness::Command command)
{
    command.errorOutput = harness::ErrorOutput::FullPipe;
    return command;
}

class InterruptAfterMainTest : public testing::TestWithParam<HeldEnd> {};

TEST_P(InterruptAfterMainTest, EndsTheProcessBySigint)
{
    harness::Process process(GetParam().command);
    process.waitUntilBlockedInWrite(GetParam().descriptor);

    process.sendSignal(SIGINT);

    EXPECT_EQ(process.waitForExitWithoutReading(), harness::killedBy(SIGINT));
}

INSTANTIATE_TEST_SUITE_P(
    HeldWrites, InterruptAfterMainTest,
    testing::Values(HeldEnd{"WriteAtExit", hello(Output::FullPipe), 1},
                    HeldEnd{"FlushBeforeTheReport", probe({"main", "concat'"}, Output::FullPipe),
                            1},
                    HeldEnd{"Report", withFullErrorPipe(probe({"concat'"})), 2}),
    [](const testing::TestParamInfo<HeldEnd>& test) { return std::string(test.param.name); });

// The SIGINT handler that start-up installs is the only one: no second
// rt_sigaction for SIGINT follows when main begins. Its flags are 0 but for
// SA_RESTORER, which the C library adds: without SA_RESTART a signal ends a
// waiting write, and without SA_RESETHAND a second interrupt finds it still
// in place.
TEST(StartUp, InstallsOneInterruptHandlerThenThePipeAndQuitHandlers)
{
    harness::Trace trace({}, {"rt_sigaction"});
    harness::Result result = harness::run(trace.wrap(hello()));

    ASSERT_EQ(result.termination, harness::exitedWith(0)) << trace.text();
    std::vector<std::string> signals;
    for (const harness::SystemCall& call : actionsSet(trace)) {
        const std::string signal = signalOf(call);
        if (signal == "SIGINT" || signal == "SIGPIPE" || signal == "SIGQUIT") {
            signals.push_back(signal);
        }
        if (signal == "SIGINT") {
            EXPECT_EQ(flagsOf(call), "SA_RESTORER") << trace.text();
        }
    }
    EXPECT_EQ(signals, (std::vector<std::string>{"SIGINT", "SIGPIPE", "SIGQUIT"})) << trace.text();
}

// Whatever path a run takes, every action it sets for SIGINT has clean
// flags: no bits beyond the 32 of an int (a sign-extended SA_RESETHAND shows
// as 0xffffffff00000000) and no SA_RESETHAND.
struct SignalRun {
    const char* name;
    std::vector<std::string> injections;
    Output output;
};

void PrintTo(const SignalRun& run, std::ostream* stream) { *stream << run.name; }

class InterruptFlagsTest : public testing::TestWithParam<SignalRun> {};

TEST_P(InterruptFlagsTest, HaveNoStrayBits)
{
    harness::Trace trace(GetParam().injections, {"rt_sigaction"});
    harness::run(trace.wrap(hello(GetParam().output)));

    int interruptActions = 0;
    for (const harness::SystemCall& call : actionsSet(trace)) {
        if (signalOf(call) != "SIGINT") {
            continue;
        }
        ++interruptActions;
        const std::string flags = flagsOf(call);
        const bool stray = flags.find("0xffffffff") != std::string::npos ||
                           flags.find("SA_RESETHAND") != std::string::npos;
        EXPECT_FALSE(stray) << "sa_flags=" << flags << " in:\n" << trace.text();
    }
    EXPECT_GT(interruptActions, 0) << trace.text();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, InterruptFlagsTest,
    testing::Values(SignalRun{"Greeting", {}, Output::Pipe},
                    SignalRun{"InterruptInMain",
                              {"-e", "inject=write:error=EINTR:signal=SIGINT:when=1"},
                              Output::Terminal}),
    [](const testing::TestParamInfo<SignalRun>& test) { return std::string(test.param.name); });

int sigpipeHandlerCall() { return positionIn(hello(), "rt_sigaction", "SIGPIPE, {"); }

// How many times the trace shows the signal delivered.
int deliveries(const std::string& trace, const std::string& signal)
{
    const std::string mark = "--- " + signal + " ";
    int count = 0;
    for (std::size_t at = trace.find(mark); at != std::string::npos;
         at = trace.find(mark, at + 1)) {
        ++count;
    }
    return count;
}

// A trace that delivers SIGINT on start-up's rt_sigaction calls as strace's
// when= selects them, e.g. "3" or "2..4+2".
harness::Trace interruptingStartUp(const std::string& when)
{
    return harness::Trace({"-e", "inject=rt_sigaction:signal=SIGINT:when=" + when},
                          {"rt_sigaction"});
}

harness::Result interruptedInStartUp(int first, int last)
{
    harness::Trace trace = interruptingStartUp(std::to_string(first) + ".." + std::to_string(last));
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

// A second interrupt later than start-up's handlers, where main would begin,
// still ends the process with 252: never by an abort for an interrupt that
// nothing catches. The report of the first may or may not have left by then.
TEST(InterruptInStartUp, ASecondOneAfterTheHandlersEndsItWith252)
{
    const int sigpipe = sigpipeHandlerCall();
    const int sigquit = positionIn(hello(), "rt_sigaction", "SIGQUIT, {");
    ASSERT_GT(sigpipe, 0);
    ASSERT_GT(sigquit, sigpipe);
    const int second = sigquit + 1;
    harness::Trace trace =
        interruptingStartUp(std::to_string(sigpipe) + ".." + std::to_string(second) + "+" +
                            std::to_string(second - sigpipe));
    const harness::Result result = harness::run(trace.wrap(hello()));

    EXPECT_EQ(result.termination, harness::exitedWith(252)) << trace.text();
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.errorOutput.empty() || result.errorOutput == programName + ": interrupted\n")
        << result.errorOutput;
}

// The second interrupt arrives on the report of the first, its one writev:
// the process ends with 252 there, the report written whole or not at all.
TEST(InterruptInStartUp, ASecondOneOnTheReportEndsItWith252)
{
    const int call = sigpipeHandlerCall();
    ASSERT_GT(call, 0);
    harness::Trace trace({"-e", "inject=rt_sigaction:signal=SIGINT:when=" + std::to_string(call),
                          "-e", "inject=writev:signal=SIGINT:when=1"},
                         {"rt_sigaction"});
    const harness::Result result = harness::run(trace.wrap(hello()));

    EXPECT_EQ(result.termination, harness::exitedWith(252)) << trace.text();
    EXPECT_TRUE(result.errorOutput.empty() || result.errorOutput == programName + ": interrupted\n")
        << result.errorOutput;
    const std::vector<harness::WriteCall> reports = trace.writesTo(2);
    ASSERT_EQ(reports.size(), 1U) << trace.text();
    EXPECT_EQ(reports[0].name, "writev");
    // strace marks a call only when it changes its result; the signals it
    // delivered show as lines of their own.
    EXPECT_EQ(deliveries(trace.text(), "SIGINT"), 2) << trace.text();
}

} // namespace
} // namespace hello_tests
