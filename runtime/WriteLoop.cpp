#include "runtime/WriteLoop.hpp"

#include "runtime/Interrupt.hpp"

#include <cerrno>
#include <poll.h>

namespace runtime {

namespace {

// Returns when the descriptor can take data, or when a signal arrived.
void waitUntilWritable(int descriptor) noexcept
{
    pollfd request{descriptor, POLLOUT, 0};
    poll(&request, 1, -1);
}

} // namespace

ssize_t writeRetrying(int descriptor, std::span<const char> bytes, WriteCall write)
{
    for (;;) {
        raiseDueInterrupt();
        const ssize_t taken = write(descriptor, bytes.data(), bytes.size());
        if (taken >= 0 || (errno != EINTR && errno != EAGAIN)) {
            return taken;
        }
        if (errno == EAGAIN) {
            waitUntilWritable(descriptor);
        }
    }
}

int writeAll(int descriptor, std::span<const char>& pending, WriteCall write)
{
    while (!pending.empty()) {
        const ssize_t taken = writeRetrying(descriptor, pending, write);
        if (taken < 0) {
            return errno;
        }
        if (taken == 0) {
            return ENOSPC; // a device that takes nothing would otherwise hold us forever
        }
        pending = pending.subspan(static_cast<std::size_t>(taken));
    }
    return 0;
}

} // namespace runtime
