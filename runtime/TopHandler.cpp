#include "runtime/TopHandler.hpp"

#include "runtime/Exit.hpp"
#include "runtime/Failure.hpp"
#include "runtime/Interrupt.hpp"
#include "runtime/Report.hpp"
#include "runtime/StandardOutput.hpp"

#include <cerrno>

namespace runtime {

namespace {

constexpr int failureStatus = 1;

// Reported instead of a failure whose text cannot be put into the locale's
// character set.
constexpr const char* cannotReport =
    "encountered an exception while trying to report an exception.\n"
    "One possible reason for this is that we failed while trying to encode an error "
    "message. Check that your locale is configured properly.";

bool isBrokenPipeOnStandardOutput(const IOFailure& failure) noexcept
{
    const IOFailure::Details& details = failure.details();
    return details.kind == IOErrorKind::ResourceVanished && details.errorNumber == EPIPE &&
           isStandardOutput(details.stream);
}

[[noreturn]] void reportAndExit(const Failure& failure)
{
    TextBuffer encoded;
    try {
        encoded = encodeForReport(failure.text().view());
    } catch (const IOFailure&) {
        writeReport(cannotReport);
        exitWith(failureStatus);
    }
    writeReport(encoded.view());
    exitWith(failureStatus);
}

// Ends the process for `failure`, or raises whatever fails while it does so.
[[noreturn]] void endFor(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UserInterrupt&) {
        exitByInterrupt();
    } catch (const IOFailure& ioFailure) {
        if (isBrokenPipeOnStandardOutput(ioFailure)) {
            exitWith(0);
        }
        reportAndExit(ioFailure);
    } catch (const Failure& other) {
        reportAndExit(other);
    } catch (const std::exception& other) {
        reportAndExit(ErrorCall(other.what(), EmptyCallStack));
    }
}

// Runs `main` while interrupts are raised in it; gives the failure that
// escaped it, or none.
std::exception_ptr runAsMain(void (*main)())
{
    std::exception_ptr failure;
    try {
        main();
        raiseDueInterrupt();
    } catch (...) {
        failure = std::current_exception();
    }
    stopInterruptsInMain();
    return failure;
}

} // namespace

void runMainIO(void (*main)())
{
    if (receiveInterruptsInMain()) {
        writeReport("interrupted");
        exitWith(interruptedStatus);
    }
    if (std::exception_ptr failure = runAsMain(main)) {
        topHandler(failure);
    }
}

void topHandler(std::exception_ptr failure)
{
    for (;;) {
        // Output that main wrote before the failure leaves before the report.
        flushStandardStreams();
        try {
            endFor(failure);
        } catch (...) {
            // A failure while ending: it replaces the one being handled.
            failure = std::current_exception();
        }
    }
}

} // namespace runtime
