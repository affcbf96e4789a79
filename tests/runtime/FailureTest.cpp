/*
 * Checks the message and the details that a failure carries, without making any system call fail:
 * error numbers are passed in directly. An I/O failure's text is built from the stream's name if
 * it has one, the location, the kind of error and the system's description. An error failure's
 * text comes from its message and call stack.
 */
#include "runtime/Failure.hpp"

#include "runtime/TextStream.hpp"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace runtime {
namespace {

TEST(FailureTest, AFailedWriteIsNamedByItsStreamKindAndSystemText)
{
    std::array<char, 8> characters{};
    std::array<char, 8> bytes{};
    // Only the stream's name and address matter here.
    const TextStream stream(1, "<stdout>", TextStream::Buffering::Line,
                            Encoder::forCharacterSet("UTF-8"), ::write, {characters, bytes});
    // Several numbers share a kind, as EPIPE and ECONNRESET do, and only the system's description
    // tells them apart; EFAULT and ENXIO get the plain "failed".
    const struct {
        int errorNumber;
        const char* text;
    } cases[] = {
        {EPIPE, "resource vanished (Broken pipe)"},
        {ECONNRESET, "resource vanished (Connection reset by peer)"},
        {ENOSPC, "resource exhausted (No space left on device)"},
        {ENOBUFS, "resource exhausted (No buffer space available)"},
        {EIO, "hardware fault (Input/output error)"},
        {EBADF, "invalid argument (Bad file descriptor)"},
        {EINVAL, "invalid argument (Invalid argument)"},
        {EDESTADDRREQ, "invalid argument (Destination address required)"},
        {EPERM, "permission denied (Operation not permitted)"},
        {EFBIG, "permission denied (File too large)"},
        {EDQUOT, "permission denied (Disk quota exceeded)"},
        {EFAULT, "failed (Bad address)"},
        {ENXIO, "failed (No such device or address)"},
    };
    for (const auto& c : cases) {
        const IOFailure failure = IOFailure::ofSystemCall("commitBuffer", c.errorNumber,
                                                          NamedStream{&stream, stream.name()});
        EXPECT_EQ(failure.text().view(), std::string("<stdout>: commitBuffer: ") + c.text);
        EXPECT_EQ(failure.details().errorNumber, c.errorNumber);
        // The identity is the stream's address, so it tells apart two streams of the same name.
        EXPECT_EQ(failure.details().stream->identity, &stream);
    }
}

TEST(FailureTest, AnErrorFailureWithoutACallStackIsItsMessageAlone)
{
    EXPECT_EQ(ErrorFailure("it broke", EmptyCallStack).text().view(), "it broke");
}

TEST(FailureTest, AFailureThatConcernsNoStreamIsNamedByItsLocation)
{
    // With no stream given, the text starts at the location, with no empty name or extra colon
    // before it.
    EXPECT_EQ(IOFailure::ofSystemCall("iconv_open", EINVAL).text().view(),
              "iconv_open: invalid argument (Invalid argument)");
}

} // namespace
} // namespace runtime
