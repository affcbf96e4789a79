#pragma once

#include <cstddef>
#include <span>
#include <sys/types.h>
#include <sys/uio.h>

namespace runtime {

// The system calls that hand bytes to a descriptor: write(2) and writev(2),
// or stand-ins.
using WriteCall = ssize_t (*)(int descriptor, const void* bytes, std::size_t count);
using WritevCall = ssize_t (*)(int descriptor, const iovec* pieces, int count);

// One write request, repeated when a signal interrupted it and, when the
// descriptor cannot take data yet, repeated once it can. Returns what the
// system call returned.
ssize_t writeRetrying(int descriptor, std::span<const char> bytes, WriteCall write);

// Writes all of `pending` in as many requests as it takes, advancing `pending`
// past every byte that the system took. Returns 0 when all are taken, or the
// error number that stopped it: a request that takes nothing counts as
// ENOSPC, one that claims more than it was offered as EIO.
int writeAll(int descriptor, std::span<const char>& pending, WriteCall write);

// The same for bytes in pieces, which leave in one writev request when the
// system takes them whole. The pieces are advanced past what was taken.
int writeAllPieces(int descriptor, std::span<iovec> pieces, WritevCall writev) noexcept;

} // namespace runtime
