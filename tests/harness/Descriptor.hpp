#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harness {

// Throws std::system_error for the current errno, naming what failed.
[[noreturn]] void throwSystemError(const std::string& what);

// An owned file descriptor, closed on destruction. Every descriptor the
// harness opens is close-on-exec and above the three standard streams, so a
// child only gets what is placed on 0, 1 and 2 explicitly, and placing them
// never overwrites another source.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd);
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
    void close();

  private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor readEnd;
    Descriptor writeEnd;
};

Pipe openPipe();
Descriptor openPath(const char* path, int flags);
// A file in the temporary directory that is already unlinked.
Descriptor openAnonymousFile();

void setNonBlocking(const Descriptor& descriptor, bool nonBlocking);
// Writes into the pipe until it holds no more, and returns how many bytes
// that took. The pipe's write end is non-blocking afterwards.
std::size_t fillPipe(const Descriptor& writeEnd);
void writeAll(const Descriptor& descriptor, std::string_view bytes);
// The whole content of a regular file, read from its start.
std::string readFile(const Descriptor& descriptor);

} // namespace harness
