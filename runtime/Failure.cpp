#include "runtime/Failure.hpp"

#include "runtime/TextStream.hpp"

#include <cerrno>
#include <cstring>

namespace runtime {

std::string UserInterrupt::text() const { return "user interrupt"; }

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
        return IOErrorKind::OtherError;
    }
}

namespace {

const char *describe(IOErrorKind kind) noexcept
{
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
    case IOErrorKind::OtherError:
        break;
    }
    return "failed";
}

} // namespace

IOFailure IOFailure::ofSystemCall(const TextStream &stream, std::string location, int errorNumber)
{
    return IOFailure({ioErrorKindOf(errorNumber), std::move(location), std::strerror(errorNumber),
                      errorNumber, &stream});
}

std::string IOFailure::text() const
{
    std::string text;
    if (details_.stream != nullptr) {
        text.append(details_.stream->name()).append(": ");
    }
    text.append(details_.location).append(": ").append(describe(details_.kind));
    text.append(" (").append(details_.description).append(")");
    return text;
}

std::string ErrorCall::text() const
{
    std::string rendered = renderCallStack(stack_);
    if (rendered.empty()) {
        return message_;
    }
    return message_ + '\n' + rendered;
}

} // namespace runtime
