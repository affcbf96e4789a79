#pragma once

#include "runtime/CallStack.hpp"
#include "runtime/Text.hpp"
#include "runtime/TextBuffer.hpp"

#include <optional>

namespace runtime {

// What an operation raises instead of returning. The top-level handler tells
// the kinds below apart and reports the others by their text.
class Failure {
  public:
    Failure(const Failure&) = default;
    Failure(Failure&&) = default;
    Failure& operator=(const Failure&) = default;
    Failure& operator=(Failure&&) = default;
    virtual ~Failure() = default;

    // The failure's text, one or more lines, composed when it is reported.
    [[nodiscard]] virtual TextBuffer text() const = 0;

  protected:
    Failure() = default;
};

// Raised in the running `main` on the first interrupt signal.
class UserInterrupt final : public Failure {
  public:
    [[nodiscard]] TextBuffer text() const override;
};

enum class IOErrorKind {
    ResourceVanished,
    ResourceExhausted,
    HardwareFault,
    InvalidArgument,
    PermissionDenied,
    Failed,
};

// The kind of failure that a system error number stands for.
IOErrorKind ioErrorKindOf(int errorNumber) noexcept;

// Streams belong to a layer above failures; a failure only refers to one.
class TextStream;

// The stream that a failure concerns: which one it is, and its name in the
// failure's text.
struct NamedStream {
    const TextStream* identity;
    Text name;
};

// A failed input or output operation. Its text is "STREAM: LOCATION: KIND
// (SYSTEM TEXT)", without "STREAM: " when it concerns no stream.
class IOFailure final : public Failure {
  public:
    struct Details {
        IOErrorKind kind;
        Text location; // what failed: a constant of the runtime
        std::optional<int> errorNumber;
        std::optional<NamedStream> stream;
    };

    explicit IOFailure(Details details) noexcept : details_(details) {}

    // The failure of a system call at `location` with error number
    // `errorNumber`, concerning `stream` if it names one.
    static IOFailure ofSystemCall(Text location, int errorNumber,
                                  std::optional<NamedStream> stream = std::nullopt) noexcept;

    [[nodiscard]] const Details& details() const noexcept { return details_; }
    [[nodiscard]] TextBuffer text() const override;

  private:
    Details details_;
};

// The failure that `error` raises: its message and the call stack of the
// place that raised it, rendered only when the text is needed.
class ErrorFailure final : public Failure {
  public:
    // `message` and the entries of `stack` below its head must live for the
    // whole run, as the module's texts and call-site records do.
    ErrorFailure(Text message, const CallStack& stack) noexcept : message_(message), stack_(stack)
    {
    }

    // The message, then a line feed and the rendered call stack, unless the
    // stack is empty.
    [[nodiscard]] TextBuffer text() const override;

  private:
    Text message_;
    CallStack stack_;
};

} // namespace runtime
