/*
 * Builds call stacks by pushing named call sites onto the empty stack, then checks both the
 * entries that a walk yields and the exact text that rendering gives. The names are lazy texts
 * shared by the tests, while each test makes its own locations. A single location is also printed
 * alone, to cover extreme positions.
 */
#include "runtime/CallStack.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace runtime {
namespace {

constinit Lazy<Text> package{[] { return textFromBytes("pkg"); }};
constinit Lazy<Text> module{[] { return textFromBytes("Mod"); }};
constinit Lazy<Text> file{[] { return textFromBytes("src/Mod"); }};
constinit Lazy<Text> outer{[] { return textFromBytes("outer"); }};
constinit Lazy<Text> inner{[] { return textFromBytes("inner"); }};

// Fills the end line and end column of each location. The expected texts lack this number, so
// printing an end position would break an exact comparison.
constexpr std::int64_t unseen = 987654;

TEST(CallStackTest, AnEmptyStackHasNoEntriesAndRendersAsNothing)
{
    EXPECT_TRUE(getCallStack(EmptyCallStack).empty());
    EXPECT_EQ(renderCallStack(EmptyCallStack).view(), "");
}

TEST(CallStackTest, RendersAHeaderThenOneLinePerEntryInnermostFirst)
{
    static constinit const SrcLoc outerSite{package, module, file, 3, 5, unseen, unseen};
    static constinit const SrcLoc innerSite{package, module, file, 12, 1, unseen, unseen};
    const CallStack first = PushCallStack(outer, outerSite, EmptyCallStack);
    // The later push becomes the head of the stack, which is why inner is expected before outer.
    const CallStack second = PushCallStack(inner, innerSite, first);

    std::vector<const SrcLoc*> sites;
    for (const CallSite site : getCallStack(second)) {
        // Keeps addresses, not copies, so the comparison below shows that the entries refer to the
        // very locations that were pushed.
        sites.push_back(&site.location);
    }
    EXPECT_EQ(sites, (std::vector<const SrcLoc*>{&innerSite, &outerSite}));
    EXPECT_EQ(renderCallStack(second).view(), "CallStack (from HasCallStack):\n"
                                              "  inner, called at src/Mod:12:1 in pkg:Mod\n"
                                              "  outer, called at src/Mod:3:5 in pkg:Mod");
}

TEST(CallStackTest, WritesEverySigned64BitPositionInDecimalAndNeverTheEnd)
{
    using Limits = std::numeric_limits<std::int64_t>;
    // The smallest value has no positive counterpart in 64 bits, so code that negates a number
    // before taking its digits would overflow on the first case.
    const struct {
        std::int64_t line;
        std::int64_t column;
        const char* text;
    } cases[] = {
        {Limits::min(), Limits::max(),
         "src/Mod:-9223372036854775808:9223372036854775807 in pkg:Mod"},
        {-1, 0, "src/Mod:-1:0 in pkg:Mod"},
        {135, 7, "src/Mod:135:7 in pkg:Mod"},
    };
    for (const auto& c : cases) {
        const SrcLoc site{package, module, file, c.line, c.column, unseen, unseen};
        EXPECT_EQ(prettySrcLoc(site).view(), c.text);
    }
}

} // namespace
} // namespace runtime
