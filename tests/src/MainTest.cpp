/*
 * Checks that the operations of Main fail as `undefined`, each at its own source position, and
 * that nothing is computed early. The table `operations` pairs a name with its call stack record,
 * the expected line and column, and a way to use it: demanding a module value or applying a
 * function. Two tests walk the table to compare records and failure texts; others show that a
 * value keeps one failure while a function evaluates no argument. Demanded values stay computed
 * for the life of the process, so the check of the untouched state runs in a child.
 */
#include "src/Main.hpp"

#include "runtime/Failure.hpp"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using runtime::CallStack;
using runtime::ErrorFailure;
using State = runtime::Lazy<runtime::Text>::State;

struct Operation {
    const char* name;
    const CallStack& record;
    std::int64_t line;
    std::int64_t column;
    std::function<void()> use; // demands the value or applies the function
};

// Fills argument places of functions that fail before they evaluate any argument.
void unused() {}

// Only binds references to the records, whose addresses are constant, so it
// does not depend on their initialisation.
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init)
const Operation operations[] = {
    {"elem'", Main::record::elemPrime, 10, 9, [] { Main::elemPrime(unused, unused, unused); }},
    {"concat'", Main::record::concatPrime, 19, 11, [] { Main::concatPrime.demand(); }},
    {"intersperse'", Main::record::interspersePrime, 30, 16,
     [] { Main::interspersePrime.demand(); }},
    {"wordNumber", Main::record::wordNumber, 46, 14, [] { Main::wordNumber.demand(); }},
    {"merge", Main::record::merge, 59, 9, [] { Main::merge(unused, unused, unused); }},
    {"msort", Main::record::msort, 68, 9, [] { Main::msort(unused, unused); }},
    {"halve", Main::record::halve, 75, 9, [] { Main::halve.demand(); }},
    {"all'", Main::record::allPrime, 87, 8, [] { Main::allPrime.demand(); }},
    {"any'", Main::record::anyPrime, 91, 8, [] { Main::anyPrime.demand(); }},
    {"takeWhile'", Main::record::takeWhilePrime, 95, 14, [] { Main::takeWhilePrime.demand(); }},
    {"dropWhile'", Main::record::dropWhilePrime, 99, 14, [] { Main::dropWhilePrime.demand(); }},
    {"altMap", Main::record::altMap, 112, 10, [] { Main::altMap.demand(); }},
    {"dec2int", Main::record::dec2int, 122, 11, [] { Main::dec2int.demand(); }},
    {"or'", Main::record::orPrime, 135, 7, [] { Main::orPrime.demand(); }},
    {"reverse'", Main::record::reversePrime, 139, 12, [] { Main::reversePrime.demand(); }},
    {"filter'", Main::record::filterPrime, 143, 11, [] { Main::filterPrime.demand(); }},
    {"elem''", Main::record::elemPrimePrime, 155, 10,
     [] { Main::elemPrimePrime(unused, unused, unused); }},
};

// Runs `use` and gives the failure that it raised, which outlives the catch
// only when a module value keeps it.
const ErrorFailure* keptFailureOf(const std::function<void()>& use)
{
    // Exceptions of other types pass through to the caller; null means that `use` returned
    // normally.
    try {
        use();
    } catch (const ErrorFailure& failure) {
        // Valid from here on only if a Lazy still holds the exception. For the failure of a
        // function the pointer would dangle, so `use` should demand a module value.
        return &failure;
    }
    return nullptr;
}

std::string textOf(const std::function<void()>& use)
{
    try {
        use();
    } catch (const ErrorFailure& failure) {
        // The text is copied while the exception is still alive, so this also works for failures
        // that nobody keeps.
        return std::string(failure.text().view());
    }
    return "(no failure)";
}

TEST(MainTest, EveryRecordIsAOneEntryCallOfUndefinedAtItsPosition)
{
    for (const Operation& operation : operations) {
        const CallStack& record = operation.record;
        // The next line reads through this pointer, so the test has to stop here if it is null.
        ASSERT_NE(record.function, nullptr) << operation.name;
        EXPECT_EQ(record.function->demand(), "undefined") << operation.name;
        // Meeting the address of the shared empty stack right after the first entry proves that
        // there is no second one.
        EXPECT_EQ(record.rest, &runtime::EmptyCallStack) << operation.name;
        const runtime::SrcLoc& site = *record.location;
        EXPECT_EQ(site.package.demand(), "main") << operation.name;
        EXPECT_EQ(site.module.demand(), "Main") << operation.name;
        EXPECT_EQ(site.file.demand(), "src/Main") << operation.name;
        EXPECT_EQ(site.startLine, operation.line) << operation.name;
        EXPECT_EQ(site.startColumn, operation.column) << operation.name;
        EXPECT_EQ(site.endLine, operation.line) << operation.name;
        // `undefined` has nine characters and the end column is the one after the last: for elem',
        // 9 to 18.
        EXPECT_EQ(site.endColumn, operation.column + 9) << operation.name;
    }
}

TEST(MainTest, ARecordRendersAsTwoLines)
{
    // Of the location only the start is rendered; the end line and column do not appear.
    EXPECT_EQ(runtime::renderCallStack(Main::record::elemPrime).view(),
              "CallStack (from HasCallStack):\n"
              "  undefined, called at src/Main:10:9 in main:Main");
    EXPECT_EQ(runtime::renderCallStack(Main::record::orPrime).view(),
              "CallStack (from HasCallStack):\n"
              "  undefined, called at src/Main:135:7 in main:Main");
}

TEST(MainTest, EveryOperationFailsWithUndefinedAtItsOwnPosition)
{
    for (const Operation& operation : operations) {
        // The failure puts an entry for `error` above the record's own, so the position that
        // differs between operations comes last.
        EXPECT_EQ(textOf(operation.use), "Prelude.undefined\n"
                                         "CallStack (from HasCallStack):\n"
                                         "  error, called at runtime/Error:80:14 in base:Error\n"
                                         "  undefined, called at src/Main:" +
                                             std::to_string(operation.line) + ":" +
                                             std::to_string(operation.column) + " in main:Main")
            << operation.name;
    }
}

TEST(MainTest, AFailedValueRaisesItsKeptFailureAgain)
{
    // An earlier test in this process may already have demanded this value. That does no harm,
    // since the test asks only that two demands meet the same failure object.
    const auto demand = [] { Main::halve.demand(); };
    const ErrorFailure* first = keptFailureOf(demand);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(keptFailureOf(demand), first); // the same failure, not a second computation
    EXPECT_EQ(Main::halve.state(), runtime::Lazy<Main::Unimplemented>::State::Failed);
}

TEST(MainTest, AFunctionFailsAfreshAtEveryApplicationWithoutEvaluatingItsArguments)
{
    // Being static, it can be changed by a lambda without captures.
    static int evaluated = 0;
    const Main::Unevaluated argument = [] { ++evaluated; };
    const auto apply = [argument] { Main::merge(argument, argument, argument); };
    const std::string first = textOf(apply);
    EXPECT_EQ(textOf(apply), first);
    EXPECT_NE(first.find("src/Main:59:9"), std::string::npos);
    // Two applications with three arguments each have run by now, so a single evaluation would
    // show here.
    EXPECT_EQ(evaluated, 0);
}

// In a process of its own, so that no earlier test has demanded anything yet.
TEST(MainDeathTest, NothingIsComputedBeforeItIsDemanded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        // The first four are the texts that a rendered record is made of; the greeting is in none
        // and serves as the contrast.
        const runtime::Lazy<runtime::Text>* texts[] = {&Main::undefinedName, &Main::packageName,
                                                       &Main::moduleName, &Main::fileName,
                                                       &Main::greeting};
        const auto nothingComputed = [&] {
            for (const auto* text : texts) {
                if (text->state() != State::NotComputed) {
                    return false;
                }
            }
            return Main::concatPrime.state() ==
                   runtime::Lazy<Main::Unimplemented>::State::NotComputed;
        };
        // Naming a value or a function raises nothing and computes nothing.
        [[maybe_unused]] const auto* value = &Main::concatPrime;
        [[maybe_unused]] const auto function = &Main::elemPrimePrime;
        // Status 1 means that something was computed too early, status 2 that rendering computed
        // the wrong set of texts.
        if (!nothingComputed()) {
            std::_Exit(1);
        }
        // Rendering demands the function's name, package, module and file, so exactly those must
        // be computed afterwards. The result itself is not looked at.
        const runtime::TextBuffer rendered = runtime::renderCallStack(Main::record::concatPrime);
        for (const auto* text : texts) {
            const bool shouldBeComputed = text != &Main::greeting;
            if ((text->state() == State::Computed) != shouldBeComputed) {
                std::_Exit(2);
            }
        }
        // Ends the child at once, without static destructors or exit handlers. Returning from the
        // lambda instead would fail EXPECT_EXIT, which requires the statement to end the process.
        std::_Exit(0);
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0), "");
}

} // namespace
