/*
 * Checks that a Lazy value runs its computation on demand, once, and keeps the outcome, be it a
 * value or a failure. The first two tests count runs in `computations`, reset before the first
 * demand, and compare addresses to tell a kept object from an equal new one.
 */
#include "runtime/Lazy.hpp"

#include <gtest/gtest.h>

namespace runtime {
namespace {

int computations = 0;

struct Broken {};

using State = Lazy<int>::State;

TEST(LazyTest, IsComputedAtItsFirstDemandAndKept)
{
    computations = 0;
    // A first run gives 41 and a second would give 42, so the value itself also counts the runs.
    static constinit Lazy<int> answer{[] { return 40 + ++computations; }};
    EXPECT_EQ(answer.state(), State::NotComputed);
    EXPECT_EQ(computations, 0);
    const int& first = answer.demand();
    EXPECT_EQ(first, 41);
    EXPECT_EQ(&answer.demand(), &first);
    EXPECT_EQ(computations, 1);
    EXPECT_EQ(answer.state(), State::Computed);
}

TEST(LazyTest, KeepsTheFailureOfItsComputationAndRaisesThatSameFailureAgain)
{
    computations = 0;
    static constinit Lazy<int> broken{[]() -> int {
        ++computations;
        throw Broken();
    }};
    const Broken* raised[2] = {};
    for (const Broken*& failure : raised) {
        try {
            broken.demand();
        } catch (const Broken& thrown) {
            failure = &thrown;
        }
    }
    ASSERT_NE(raised[0], nullptr);
    EXPECT_EQ(raised[1], raised[0]);
    EXPECT_EQ(computations, 1);
    EXPECT_EQ(broken.state(), State::Failed);
}

int demandItself();
constinit Lazy<int> cyclic{demandItself};
// The inner demand() meets the computation still under way and throws; that exception leaves
// demandItself and so becomes the failure that `cyclic` keeps.
int demandItself() { return cyclic.demand() + 1; }

TEST(LazyTest, AValueThatNeedsItselfFailsInsteadOfRecursing)
{
    try {
        cyclic.demand();
        FAIL() << "computed";
    } catch (const DemandDuringComputation& failure) {
        EXPECT_STREQ(failure.what(), "a module value was demanded while it was being computed");
    }
    EXPECT_EQ(cyclic.state(), State::Failed);
}

} // namespace
} // namespace runtime
