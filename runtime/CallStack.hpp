#pragma once

#include "runtime/Lazy.hpp"
#include "runtime/Text.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

// A source position: where a call stands. Lines and columns count from 1; the
// end column is the one just after the call's last character.
struct SrcLoc {
    Lazy<Text> &package;
    Lazy<Text> &module;
    Lazy<Text> &file;
    std::int64_t startLine;
    std::int64_t startColumn;
    std::int64_t endLine;
    std::int64_t endColumn;
};

// A chain of call-site entries, innermost first: either EmptyCallStack, or a
// PushCallStack entry (the called function's name, where it was called, and
// the rest of the chain). A CallStack is never changed; pushing makes a new
// entry in front of the old stack.
struct CallStack {
    Lazy<Text> *function = nullptr;
    const SrcLoc *location = nullptr;
    const CallStack *rest = nullptr;
};

inline constexpr CallStack EmptyCallStack{};

constexpr CallStack PushCallStack(Lazy<Text> &function, const SrcLoc &location,
                                  const CallStack &rest) noexcept
{
    return {&function, &location, &rest};
}

struct CallSite {
    Text function;
    const SrcLoc &location;
};

// The entries of `stack`, the one pushed last first.
std::vector<CallSite> getCallStack(const CallStack &stack);

// "FILE:LINE:COLUMN in PACKAGE:MODULE", from the start of the position.
std::string prettySrcLoc(const SrcLoc &location);

// A header line and one line per entry, innermost first, joined by line feeds
// with none after the last; the empty text for an empty stack.
std::string renderCallStack(const CallStack &stack);

} // namespace runtime
