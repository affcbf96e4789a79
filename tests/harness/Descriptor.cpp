/*
 * Gives tests owned file descriptors and the means to prepare pipes and files with them. Every
 * opened descriptor passes through the Descriptor constructor, which keeps it clear of 0, 1 and 2,
 * and is closed by its last owner. Descriptors are opened close-on-exec, so a program started by
 * exec does not inherit them by accident. Failed system calls are raised as std::system_error
 * carrying errno.
 */
#include "Descriptor.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace harness {

namespace {

constexpr int firstFreeDescriptor = 3;

// Moves a descriptor that landed on 0, 1 or 2 (possible when the test runner
// itself started with one of them closed) above them.
int aboveStandardStreams(int fd)
{
    if (fd >= firstFreeDescriptor) {
        return fd;
    }
    // Duplicates to the lowest free number from 3 up; the copy needs its own close-on-exec flag.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, firstFreeDescriptor);
    // The close below may change errno, which throwSystemError reads.
    int saved = errno;
    ::close(fd);
    if (moved < 0) {
        errno = saved;
        throwSystemError("fcntl(F_DUPFD_CLOEXEC)");
    }
    return moved;
}

} // namespace

void throwSystemError(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Takes over an open descriptor; get() may therefore give a different number from `fd`.
Descriptor::Descriptor(int fd) : fd_(aboveStandardStreams(fd)) {}

Descriptor::Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    // Without this test, assigning a descriptor to itself would close it and leave -1.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Descriptor::~Descriptor() { close(); }

void Descriptor::close()
{
    // fd_ becomes -1 before the system call, so closing again, as the destructor does, has no
    // effect.
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

Pipe openPipe()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        throwSystemError("pipe2");
    }
    return Pipe{Descriptor(ends[0]), Descriptor(ends[1])};
}

Descriptor openPath(const char* path, int flags)
{
    int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        throwSystemError(std::string("open ") + path);
    }
    return Descriptor(fd);
}

Descriptor openAnonymousFile()
{
    // mkostemp replaces the X's in place, so `path` must be writable and afterwards holds the real
    // name.
    std::string path = (std::filesystem::temp_directory_path() / "harness-XXXXXX").string();
    int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        throwSystemError("mkostemp " + path);
    }
    Descriptor file(fd);
    // The name goes at once, but the file lives until its last descriptor is closed.
    unlink(path.c_str());
    return file;
}

void setNonBlocking(const Descriptor& descriptor, bool nonBlocking)
{
    // Reads the flags first so that only O_NONBLOCK changes. The flag belongs to the open file
    // description, so duplicates of the descriptor see the change too.
    int flags = fcntl(descriptor.get(), F_GETFL);
    if (flags < 0) {
        throwSystemError("fcntl(F_GETFL)");
    }
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (fcntl(descriptor.get(), F_SETFL, flags) != 0) {
        throwSystemError("fcntl(F_SETFL)");
    }
}

// Returns the number of bytes put in: a pipe that takes 16 chunks of 4096 gives 65536. The write
// end stays non-blocking afterwards.
std::size_t fillPipe(const Descriptor& writeEnd)
{
    setNonBlocking(writeEnd, true);
    // Chunks of PIPE_BUF are written whole or not at all, so when one no
    // longer fits every page of the pipe is full.
    const std::array<char, PIPE_BUF> chunk{};
    std::size_t filled = 0;
    while (true) {
        ssize_t written = write(writeEnd.get(), chunk.data(), chunk.size());
        if (written < 0 && errno == EAGAIN) {
            return filled;
        }
        if (written < 0) {
            throwSystemError("filling a pipe");
        }
        filled += static_cast<std::size_t>(written);
    }
}

void writeAll(const Descriptor& descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = write(descriptor.get(), bytes.data(), bytes.size());
        // An EINTR passes both tests and the loop tries again. On a full non-blocking descriptor,
        // EAGAIN is raised as an error.
        if (written < 0 && errno != EINTR) {
            throwSystemError("write");
        }
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
}

std::string readFile(const Descriptor& descriptor)
{
    std::string content;
    std::array<char, 4096> buffer{};
    while (true) {
        // Reads at an explicit offset, so the file's own position is neither used nor moved; a
        // pipe cannot be read this way. For 5000 bytes the calls give 4096 at offset 0, 904 at
        // 4096 and 0 at 5000, which ends the loop.
        ssize_t got = pread(descriptor.get(), buffer.data(), buffer.size(),
                            static_cast<off_t>(content.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throwSystemError("pread");
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

} // namespace harness
