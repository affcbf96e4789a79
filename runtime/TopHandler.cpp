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

// Reported instead of a failure whose report cannot be made.
constexpr Text cannotReport =
    "encountered an exception while trying to report an exception.\n"
    "One possible reason for this is that we failed while trying to encode an error "
    "message. Check that your locale is configured properly.";

bool isBrokenPipeOnStandardOutput(const IOFailure& failure) noexcept
{
    const IOFailure::Details& details = failure.details();
    return details.kind == IOErrorKind::ResourceVanished && details.errorNumber == EPIPE &&
           details.stream && isStandardOutput(details.stream->identity);
}

// Needs neither memory nor the converter.
[[noreturn]] void exitUnreported() noexcept
{
    writeReport(cannotReport);
    exitWith(failureStatus);
}

[[noreturn]] void reportAndExit(Text text)
{
    TextBuffer encoded;
    try {
        encoded = encodeForReport(text);
    } catch (const IOFailure&) {
        exitUnreported();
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
        reportAndExit(ioFailure.text().view());
    } catch (const Failure& other) {
        reportAndExit(other.text().view());
    } catch (const std::exception& other) {
        reportAndExit(other.what());
    } catch (...) {
        exitUnreported(); // a failure of no known kind has no text
    }
}

// Runs `main` while interrupts are raised in it; gives the failure that
// ended it, or none.
std::exception_ptr runAsMain(void (*main)()) noexcept
{
    std::exception_ptr failure;
    try {
        main();
    } catch (...) {
        failure = std::current_exception();
    }
    if (endMain()) {
        // An interrupt that main met no write to raise at: it ends the run,
        // whatever main ended with.
        failure = std::make_exception_ptr(UserInterrupt());
    }
    return failure;
}

} // namespace

void runMainUnderHandler(void (*main)())
{
    if (!beginMainUnlessInterrupted()) {
        writeReport("interrupted");
        exitWith(interruptedStatus);
    }
    if (std::exception_ptr failure = runAsMain(main)) {
        topHandler(failure);
    }
}

void topHandler(std::exception_ptr failure) noexcept
{
    // A failure while ending replaces the one being handled. Should ending
    // fail again, it would fail the same way for ever (memory has run out,
    // say), so the process ends without reporting.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Output that main wrote before the failure leaves before the report.
        flushStandardStreams();
        try {
            endFor(failure);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    exitUnreported();
}

} // namespace runtime
