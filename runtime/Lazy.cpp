#include "runtime/Lazy.hpp"

#include "runtime/Error.hpp"

namespace runtime {

// A value whose computation demands the value itself can never be computed.
void raiseCycle() { error("<<loop>>"); }

} // namespace runtime
