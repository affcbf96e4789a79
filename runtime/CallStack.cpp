/*
 * Renders source positions and call stacks as text for failure reports. Both public functions
 * build on appendPrettySrcLoc, so a position reads the same alone and inside a stack. The names
 * are lazy and demanded during rendering, so rendering can raise the failure that one of them
 * keeps.
 */
#include "runtime/CallStack.hpp"

#include <charconv>

namespace runtime {

namespace {

void appendDecimal(TextBuffer& text, std::int64_t number)
{
    // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars has room
    // for every value.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    text.append(Text(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void appendPrettySrcLoc(TextBuffer& text, const SrcLoc& location)
{
    text.append(location.file.demand()).append(':');
    appendDecimal(text, location.startLine);
    text.append(':');
    appendDecimal(text, location.startColumn);
    text.append(" in ").append(location.package.demand());
    text.append(':').append(location.module.demand());
}

} // namespace

TextBuffer prettySrcLoc(const SrcLoc& location)
{
    TextBuffer text;
    appendPrettySrcLoc(text, location);
    return text;
}

TextBuffer renderCallStack(const CallStack& stack)
{
    TextBuffer text;
    const CallStackEntries entries = getCallStack(stack);
    if (entries.empty()) {
        return text;
    }
    text.append("CallStack (from HasCallStack):");
    for (const CallSite site : entries) {
        text.append("\n  ").append(site.function).append(", called at ");
        appendPrettySrcLoc(text, site.location);
    }
    return text;
}

} // namespace runtime
