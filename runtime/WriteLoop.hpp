#pragma once

#include <cstddef>
#include <span>
#include <sys/types.h>

namespace runtime {

// The system call that hands bytes to a descriptor: write(2), or a stand-in.
using WriteCall = ssize_t (*)(int descriptor, const void* bytes, std::size_t count);

// One write request, repeated when a signal interrupted it and, when the
// descriptor cannot take data yet, repeated once it can. A user interrupt that
// is due is raised before each attempt. Returns what the system call returned.
ssize_t writeRetrying(int descriptor, std::span<const char> bytes, WriteCall write);

// Writes all of `pending` in as many requests as it takes, advancing `pending`
// past every byte that the system took. Returns 0 when all are taken, or the
// error number that stopped it.
int writeAll(int descriptor, std::span<const char>& pending, WriteCall write);

} // namespace runtime
