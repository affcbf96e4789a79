// probe: performs the module Main's operations by name, under the same frame
// as hello. `probe main "concat'"` runs main, then demands concat'. With no
// argument it does what hello does.

#include "runtime/Error.hpp"
#include "runtime/Start.hpp"
#include "runtime/TopHandler.hpp"
#include "src/Main.hpp"

#include <span>
#include <string_view>

namespace {

std::span<char*> requests;

// A further argument whose evaluation would fail: were it evaluated, the
// report would name concat' instead of the applied function.
void failingArgument() { Main::concatPrime.demand(); }

struct Operation {
    std::string_view name;
    void (*perform)();
};

constexpr Operation operations[] = {
    {"main", Main::main},
    {"elem'", [] { Main::elemPrime(failingArgument, failingArgument, failingArgument); }},
    {"concat'", [] { Main::concatPrime.demand(); }},
    {"intersperse'", [] { Main::interspersePrime.demand(); }},
    {"wordNumber", [] { Main::wordNumber.demand(); }},
    {"merge", [] { Main::merge(failingArgument, failingArgument, failingArgument); }},
    {"msort", [] { Main::msort(failingArgument, failingArgument); }},
    {"halve", [] { Main::halve.demand(); }},
    {"all'", [] { Main::allPrime.demand(); }},
    {"any'", [] { Main::anyPrime.demand(); }},
    {"takeWhile'", [] { Main::takeWhilePrime.demand(); }},
    {"dropWhile'", [] { Main::dropWhilePrime.demand(); }},
    {"altMap", [] { Main::altMap.demand(); }},
    {"dec2int", [] { Main::dec2int.demand(); }},
    {"or'", [] { Main::orPrime.demand(); }},
    {"reverse'", [] { Main::reversePrime.demand(); }},
    {"filter'", [] { Main::filterPrime.demand(); }},
    {"elem''", [] { Main::elemPrimePrime(failingArgument, failingArgument, failingArgument); }},
};

void perform(std::string_view name)
{
    for (const Operation& operation : operations) {
        if (operation.name == name) {
            operation.perform();
            return;
        }
    }
    runtime::error("unknown operation");
}

void performRequests()
{
    if (requests.empty()) {
        Main::main();
    }
    for (const char* request : requests) {
        perform(request);
    }
}

void entry() { runtime::runMainUnderHandler(performRequests); }

} // namespace

int main(int argc, char** argv)
{
    requests = std::span(argv, static_cast<std::size_t>(argc)).subspan(argc > 0 ? 1 : 0);
    runtime::start(argc, argv, entry);
}
