/*
 * Sorts system error numbers into a few kinds and composes the texts of the failures that the
 * runtime raises. A failed system call has its kind fixed when the failure is built, and the
 * number is kept beside it. The words for both, like the rendered call stack of an error, are
 * looked up only when the text is asked for.
 */
#include "runtime/Failure.hpp"

#include <cerrno>
#include <cstring>

namespace runtime {

TextBuffer UserInterrupt::text() const { return TextBuffer("user interrupt"); }

IOErrorKind ioErrorKindOf(int errorNumber) noexcept
{
    switch (errorNumber) {
    case EPIPE:
    case ECONNRESET:
        return IOErrorKind::ResourceVanished;
    case ENOSPC:
    case ENOBUFS:
        return IOErrorKind::ResourceExhausted;
    case EIO:
        return IOErrorKind::HardwareFault;
    case EBADF:
    case EINVAL:
    case EDESTADDRREQ:
        return IOErrorKind::InvalidArgument;
    case EPERM:
    case EFBIG:
    case EDQUOT:
        return IOErrorKind::PermissionDenied;
    default:
        return IOErrorKind::Failed;
    }
}

namespace {

const char* describe(IOErrorKind kind) noexcept
{
    // With no default label here, a compiler can warn when a new kind lacks its case.
    switch (kind) {
    case IOErrorKind::ResourceVanished:
        return "resource vanished";
    case IOErrorKind::ResourceExhausted:
        return "resource exhausted";
    case IOErrorKind::HardwareFault:
        return "hardware fault";
    case IOErrorKind::InvalidArgument:
        return "invalid argument";
    case IOErrorKind::PermissionDenied:
        return "permission denied";
    case IOErrorKind::Failed:
        break;
    }
    return "failed";
}

} // namespace

IOFailure IOFailure::ofSystemCall(Text location, int errorNumber,
                                  std::optional<NamedStream> stream) noexcept
{
    return IOFailure({ioErrorKindOf(errorNumber), location, errorNumber, stream});
}

TextBuffer IOFailure::text() const
{
    // EINVAL from iconv_open, with no stream, gives "iconv_open: invalid argument (", the C
    // library's words for EINVAL, and ")".
    TextBuffer text;
    if (details_.stream) {
        text.append(details_.stream->name).append(": ");
    }
    text.append(details_.location).append(": ").append(describe(details_.kind));
    if (details_.errorNumber) {
        text.append(" (").append(std::strerror(*details_.errorNumber)).append(")");
    }
    return text;
}

TextBuffer ErrorFailure::text() const
{
    TextBuffer text(message_);
    const TextBuffer rendered = renderCallStack(stack_);
    // An empty stack renders as nothing, and the message then ends without a line feed.
    if (!rendered.view().empty()) {
        text.append('\n').append(rendered.view());
    }
    return text;
}

} // namespace runtime
