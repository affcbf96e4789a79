#include "runtime/Signals.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace runtime {
namespace {

// In a process of its own, whose standard error the test may close.
TEST(SignalsDeathTest, TheQuitHandlerKeepsErrno)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto quitWithStandardErrorClosed = [] {
        answerQuitSignals();
        close(STDERR_FILENO); // the handler's write fails and sets errno
        errno = ERANGE;
        static_cast<void>(std::raise(SIGQUIT));
        std::_Exit(errno == ERANGE ? 0 : 1);
    };
    EXPECT_EXIT(quitWithStandardErrorClosed(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace runtime
