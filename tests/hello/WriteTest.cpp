// How hello's write of the greeting copes with failed, interrupted, partial
// and would-block writes.
#include "Hello.hpp"

#include "harness/Strace.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <tuple>
#include <vector>

namespace hello_tests {
namespace {

using harness::Output;

struct WriteError {
    const char* name;
    const char* kind;
    const char* description;
};

// A trace that fails hello's first write, which with a terminal as standard
// output is the write from inside main.
harness::Trace failingFirstWrite(const char* error)
{
    return harness::Trace({"-e", std::string("inject=write:error=") + error + ":when=1"});
}

void PrintTo(const WriteError& error, std::ostream* stream) { *stream << error.name; }

class TerminalWriteErrorTest : public testing::TestWithParam<WriteError> {};

TEST_P(TerminalWriteErrorTest, IsReportedWithStatusOne)
{
    harness::Trace trace = failingFirstWrite(GetParam().name);
    harness::Result result = harness::run(trace.wrap(hello(Output::Terminal)));

    EXPECT_EQ(result.termination, harness::exitedWith(1)) << trace.text();
    EXPECT_EQ(result.errorOutput, programName + ": <stdout>: commitBuffer: " + GetParam().kind +
                                      " (" + GetParam().description + ")\n");
}

INSTANTIATE_TEST_SUITE_P(
    ErrorNumbers, TerminalWriteErrorTest,
    testing::Values(WriteError{"ECONNRESET", "resource vanished", "Connection reset by peer"},
                    WriteError{"ENOSPC", "resource exhausted", "No space left on device"},
                    WriteError{"ENOBUFS", "resource exhausted", "No buffer space available"},
                    WriteError{"EIO", "hardware fault", "Input/output error"},
                    WriteError{"EBADF", "invalid argument", "Bad file descriptor"},
                    WriteError{"EINVAL", "invalid argument", "Invalid argument"},
                    WriteError{"EDESTADDRREQ", "invalid argument", "Destination address required"},
                    WriteError{"EPERM", "permission denied", "Operation not permitted"},
                    WriteError{"EFBIG", "permission denied", "File too large"},
                    WriteError{"EDQUOT", "permission denied", "Disk quota exceeded"},
                    WriteError{"EFAULT", "failed", "Bad address"}),
    [](const testing::TestParamInfo<WriteError>& test) { return std::string(test.param.name); });

TEST(TerminalWriteError, BrokenPipeIsSilent)
{
    harness::Trace trace = failingFirstWrite("EPIPE");
    harness::Result result = harness::run(trace.wrap(hello(Output::Terminal)));

    EXPECT_EQ(result.termination, harness::exitedWith(0)) << trace.text();
    EXPECT_EQ(result.errorOutput, "");
}

// A write that strace disturbs, and what of the greeting then reaches the
// output.
struct Disturbance {
    const char* name;
    const char* injection;
    std::string arrives;
};

// EINTR fails the first request before it writes anything, so the repeat
// brings all twelve bytes. strace's retval injection skips the first request
// and reports five bytes taken, so only the rest, written by the second
// request, arrives: the greeting's first five bytes never reach the output,
// and must not be sent twice.
void PrintTo(const Disturbance& disturbance, std::ostream* stream) { *stream << disturbance.name; }

const Disturbance interrupted{"Interrupted", "inject=write:error=EINTR:when=1",
                              std::string(greeting)};
const Disturbance partial{"Partial", "inject=write:retval=5:when=1",
                          std::string(greeting.substr(5))};

class DisturbedWriteTest : public testing::TestWithParam<std::tuple<Disturbance, Output>> {};

TEST_P(DisturbedWriteTest, HandsOverEachByteOnce)
{
    const auto& [disturbance, output] = GetParam();
    harness::Trace trace({"-e", disturbance.injection});
    harness::Result result = harness::run(trace.wrap(hello(output)));

    EXPECT_EQ(result.termination, harness::exitedWith(0)) << trace.text();
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_EQ(result.output, disturbance.arrives);
    std::vector<harness::WriteCall> writes = trace.writesTo(1);
    ASSERT_EQ(writes.size(), 2U) << trace.text();
    EXPECT_TRUE(writes[0].injected);
    EXPECT_EQ(harness::bytesTaken(writes), greeting) << trace.text();
}

INSTANTIATE_TEST_SUITE_P(Writes, DisturbedWriteTest,
                         testing::Combine(testing::Values(interrupted, partial),
                                          testing::Values(Output::File, Output::Terminal)),
                         [](const testing::TestParamInfo<std::tuple<Disturbance, Output>>& test) {
                             return std::string(std::get<0>(test.param).name) + "On" +
                                    harness::nameOf(std::get<1>(test.param));
                         });

// strace skips the first write and claims it took 100 of the 12 bytes it
// was handed. Such a write has failed (EIO), like any other: on a terminal,
// from inside main, it is reported; at exit, elsewhere, ignored. Either way
// nothing is written again, least of all from beyond the buffer.
struct OvercountedWrite {
    Output output;
    harness::Termination termination;
    std::string report;
};

void PrintTo(const OvercountedWrite& write, std::ostream* stream)
{
    harness::PrintTo(write.output, stream);
}

class OvercountedWriteTest : public testing::TestWithParam<OvercountedWrite> {};

TEST_P(OvercountedWriteTest, FailsWithAnInputOutputError)
{
    harness::Trace trace({"-e", "inject=write:retval=100:when=1"});
    harness::Result result = harness::run(trace.wrap(hello(GetParam().output)));

    EXPECT_EQ(result.termination, GetParam().termination) << trace.text();
    EXPECT_EQ(result.errorOutput, GetParam().report);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(trace.writesTo(1).size(), 1U) << trace.text();
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, OvercountedWriteTest,
    testing::Values(OvercountedWrite{Output::Terminal, harness::exitedWith(1),
                                     programName + ": <stdout>: commitBuffer: hardware fault "
                                                   "(Input/output error)\n"},
                    OvercountedWrite{Output::File, harness::exitedWith(0), ""}),
    [](const testing::TestParamInfo<OvercountedWrite>& test) {
        return std::string(harness::nameOf(test.param.output));
    });

// The write end is non-blocking and the pipe full, so the write at exit
// fails with EAGAIN: hello must wait for room rather than give up or spin.
TEST(WouldBlockWrite, WaitsUntilThePipeHasRoom)
{
    harness::Process process(hello(Output::FullNonBlockingPipe));
    process.waitUntilBlockedIn(
        {SYS_poll, SYS_ppoll, SYS_select, SYS_pselect6, SYS_epoll_wait, SYS_epoll_pwait});
    harness::Result result = process.wait();

    EXPECT_EQ(result.termination, harness::exitedWith(0));
    EXPECT_EQ(result.output, greeting);
    EXPECT_EQ(result.errorOutput, "");
}

} // namespace
} // namespace hello_tests
