#include "runtime/WriteLoop.hpp"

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

template <typename Request> ssize_t retrying(int descriptor, const Request& request)
{
    for (;;) {
        const ssize_t taken = request();
        if (taken >= 0 || (errno != EINTR && errno != EAGAIN)) {
            return taken;
        }
        if (errno == EAGAIN) {
            waitUntilWritable(descriptor);
        }
    }
}

// The error number of a request that was offered `offered` bytes and
// answered `taken`, or 0 when it took some of them.
int errorOf(ssize_t taken, std::size_t offered) noexcept
{
    if (taken < 0) {
        return errno;
    }
    if (taken == 0) {
        return ENOSPC; // a device that takes nothing would otherwise hold us forever
    }
    return static_cast<std::size_t>(taken) > offered ? EIO : 0;
}

std::size_t sizeOf(std::span<const iovec> pieces) noexcept
{
    std::size_t size = 0;
    for (const iovec& piece : pieces) {
        size += piece.iov_len;
    }
    return size;
}

// Drops the pieces that are taken whole, and the front of the one that is
// taken in part.
void dropTaken(std::span<iovec>& pieces, std::size_t taken) noexcept
{
    while (!pieces.empty() && taken >= pieces.front().iov_len) {
        taken -= pieces.front().iov_len;
        pieces = pieces.subspan(1);
    }
    if (taken > 0) {
        pieces.front().iov_base = static_cast<char*>(pieces.front().iov_base) + taken;
        pieces.front().iov_len -= taken;
    }
}

} // namespace

ssize_t writeRetrying(int descriptor, std::span<const char> bytes, WriteCall write)
{
    return retrying(descriptor, [&] { return write(descriptor, bytes.data(), bytes.size()); });
}

int writeAll(int descriptor, std::span<const char>& pending, WriteCall write)
{
    while (!pending.empty()) {
        const ssize_t taken = writeRetrying(descriptor, pending, write);
        if (const int error = errorOf(taken, pending.size()); error != 0) {
            return error;
        }
        pending = pending.subspan(static_cast<std::size_t>(taken));
    }
    return 0;
}

int writeAllPieces(int descriptor, std::span<iovec> pieces, WritevCall writev) noexcept
{
    dropTaken(pieces, 0); // empty pieces ask for nothing
    while (!pieces.empty()) {
        const ssize_t taken = retrying(descriptor, [&] {
            return writev(descriptor, pieces.data(), static_cast<int>(pieces.size()));
        });
        if (const int error = errorOf(taken, sizeOf(pieces)); error != 0) {
            return error;
        }
        dropTaken(pieces, static_cast<std::size_t>(taken));
    }
    return 0;
}

} // namespace runtime
