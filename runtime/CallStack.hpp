#pragma once

#include "runtime/Lazy.hpp"
#include "runtime/Text.hpp"
#include "runtime/TextBuffer.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace runtime {

// A source position: where a call stands. Lines and columns count from 1; the
// end column is the one just after the call's last character.
struct SrcLoc {
    Lazy<Text>& package;
    Lazy<Text>& module;
    Lazy<Text>& file;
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
    Lazy<Text>* function = nullptr;
    const SrcLoc* location = nullptr;
    const CallStack* rest = nullptr;
};

inline constexpr CallStack EmptyCallStack{};

constexpr CallStack PushCallStack(Lazy<Text>& function, const SrcLoc& location,
                                  const CallStack& rest) noexcept
{
    return {&function, &location, &rest};
}

struct CallSite {
    Text function;
    const SrcLoc& location;
};

// The entries of a call stack as a sequence of call sites, read from the
// chain itself as it is walked.
class CallStackEntries {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CallSite;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const CallStack* entry) noexcept : entry_(unlessEnd(entry)) {}

        CallSite operator*() const { return {entry_->function->demand(), *entry_->location}; }
        Iterator& operator++() noexcept
        {
            entry_ = unlessEnd(entry_->rest);
            return *this;
        }
        Iterator operator++(int) noexcept
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const noexcept = default;

      private:
        // A chain ends at an entry without a rest, EmptyCallStack; the
        // iterator holds no entry there, as the default iterator does.
        static const CallStack* unlessEnd(const CallStack* entry) noexcept
        {
            return entry->rest == nullptr ? nullptr : entry;
        }

        const CallStack* entry_ = nullptr;
    };

    explicit CallStackEntries(const CallStack& stack) noexcept : head_(&stack) {}
    [[nodiscard]] Iterator begin() const noexcept { return Iterator(head_); }
    [[nodiscard]] static Iterator end() noexcept { return {}; }
    [[nodiscard]] bool empty() const noexcept { return begin() == end(); }

  private:
    const CallStack* head_;
};

// The entries of `stack`, the one pushed last first.
inline CallStackEntries getCallStack(const CallStack& stack) noexcept
{
    return CallStackEntries(stack);
}

// "FILE:LINE:COLUMN in PACKAGE:MODULE", from the start of the position.
TextBuffer prettySrcLoc(const SrcLoc& location);

// A header line and one line per entry, innermost first, joined by line feeds
// with none after the last; the empty text for an empty stack.
TextBuffer renderCallStack(const CallStack& stack);

} // namespace runtime
