#pragma once

#include "runtime/CallStack.hpp"

namespace runtime {

// Raises the ErrorFailure of `message` and `stack`, both of which must
// live for the whole run.
[[noreturn]] void error(Text message, const CallStack& stack = EmptyCallStack);

// The placeholder for an operation without an implementation: raises
// "Prelude.undefined" with the caller's stack and, in front of it, the entry of
// this runtime's own call of `error`. `caller` must live for the whole run.
[[noreturn]] void undefined(const CallStack& caller);

} // namespace runtime
