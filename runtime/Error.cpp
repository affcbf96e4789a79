#include "runtime/Error.hpp"

#include "runtime/Failure.hpp"

namespace runtime {

void error(Text message, const CallStack& stack) { throw ErrorFailure(message, stack); }

namespace {

constinit Lazy<Text> errorName{[] { return textFromBytes("error"); }};
constinit Lazy<Text> basePackage{[] { return textFromBytes("base"); }};
constinit Lazy<Text> errorModule{[] { return textFromBytes("Error"); }};
// Reports name this module as they name Main, by its path without the file's
// extension. The position below is fixed for reports; it is not a line of
// this file.
constinit Lazy<Text> errorFile{[] { return textFromBytes("runtime/Error"); }};

// Where `undefined` calls `error`, as reports name it.
constinit const SrcLoc undefinedCallsError{basePackage, errorModule, errorFile, 80, 14, 80, 39};

} // namespace

void undefined(const CallStack& caller)
{
    // The pushed entry is a temporary, but ErrorCall copies it; its pointers lead to constants
    // here and to `caller`, which must therefore outlive the failure.
    error("Prelude.undefined", PushCallStack(errorName, undefinedCallsError, caller));
}

} // namespace runtime
