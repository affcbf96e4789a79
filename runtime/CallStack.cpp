#include "runtime/CallStack.hpp"

#include <charconv>

namespace runtime {

std::vector<CallSite> getCallStack(const CallStack &stack)
{
    std::vector<CallSite> sites;
    for (const CallStack *entry = &stack; entry->rest != nullptr; entry = entry->rest) {
        sites.push_back({entry->function->demand(), *entry->location});
    }
    return sites;
}

namespace {

void appendDecimal(std::string &text, std::int64_t number)
{
    char digits[24];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
    text.append(std::begin(digits), end);
}

} // namespace

std::string prettySrcLoc(const SrcLoc &location)
{
    std::string text(location.file.demand());
    text += ':';
    appendDecimal(text, location.startLine);
    text += ':';
    appendDecimal(text, location.startColumn);
    text.append(" in ").append(location.package.demand());
    text.append(":").append(location.module.demand());
    return text;
}

std::string renderCallStack(const CallStack &stack)
{
    const std::vector<CallSite> sites = getCallStack(stack);
    if (sites.empty()) {
        return {};
    }
    std::string text = "CallStack (from HasCallStack):";
    for (const CallSite &site : sites) {
        text.append("\n  ").append(site.function).append(", called at ");
        text.append(prettySrcLoc(site.location));
    }
    return text;
}

} // namespace runtime
