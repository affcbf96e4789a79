#pragma once

#include "runtime/CallStack.hpp"

#include <optional>
#include <string>
#include <utility>

namespace runtime {

class TextStream;

// What an operation raises instead of returning. The top-level handler tells
// the kinds below apart and reports the others by their text.
class Failure {
  public:
    Failure(const Failure &) = default;
    Failure &operator=(const Failure &) = default;
    virtual ~Failure() = default;

    // The failure's text, one or more lines, composed when it is reported.
    [[nodiscard]] virtual std::string text() const = 0;

  protected:
    Failure() = default;
};

// Raised in the running `main` on the first interrupt signal.
class UserInterrupt final : public Failure {
  public:
    [[nodiscard]] std::string text() const override;
};

enum class IOErrorKind {
    ResourceVanished,
    ResourceExhausted,
    HardwareFault,
    InvalidArgument,
    PermissionDenied,
    OtherError,
};

// The kind of failure that a system error number stands for.
IOErrorKind ioErrorKindOf(int errorNumber) noexcept;

// A failed input or output operation: "<stream>: location: kind (description)".
class IOFailure final : public Failure {
  public:
    struct Details {
        IOErrorKind kind;
        std::string location;
        std::string description;
        std::optional<int> errorNumber;
        // The stream the failure concerns, if it names one.
        const TextStream *stream = nullptr;
    };

    explicit IOFailure(Details details) : details_(std::move(details)) {}

    // The failure of a system call on `stream` with error number `errorNumber`.
    static IOFailure ofSystemCall(const TextStream &stream, std::string location, int errorNumber);

    [[nodiscard]] const Details &details() const noexcept { return details_; }
    [[nodiscard]] std::string text() const override;

  private:
    Details details_;
};

// A failure raised by `error`: its message and the call stack of the place
// that raised it, rendered only when the text is needed.
class ErrorCall final : public Failure {
  public:
    // `stack`'s entries below its head must live for the whole run, as the
    // module's call-site records do.
    ErrorCall(std::string message, const CallStack &stack)
        : message_(std::move(message)), stack_(stack)
    {
    }

    // The message, then a line feed and the rendered call stack, unless the
    // stack is empty.
    [[nodiscard]] std::string text() const override;

  private:
    std::string message_;
    CallStack stack_;
};

} // namespace runtime
