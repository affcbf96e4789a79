#pragma once

#include "runtime/CallStack.hpp"
#include "runtime/Lazy.hpp"
#include "runtime/Text.hpp"

// The module Main: the entry action `main`, which writes the greeting, and
// seventeen operations that have no implementation yet.
//
// An apostrophe cannot stand in a C++ name, so every apostrophe of an
// operation's name is written as the suffix "Prime", as x' is read "x prime":
// elem' is elemPrime, elem'' is elemPrimePrime.
namespace Main {

// Writes "hello world" and a line end to standard output.
void main();

// The module's entry: `main` under the top-level handler.
void entry();

extern constinit runtime::Lazy<runtime::Text> greeting;

// The texts that all of the module's call-site records share.
extern constinit runtime::Lazy<runtime::Text> undefinedName;
extern constinit runtime::Lazy<runtime::Text> packageName;
extern constinit runtime::Lazy<runtime::Text> moduleName;
extern constinit runtime::Lazy<runtime::Text> fileName;

// Where each operation calls `undefined`, and the one-entry call stack that
// it hands over.
namespace site {
extern const runtime::SrcLoc elemPrime, concatPrime, interspersePrime, wordNumber, merge, msort,
    halve, allPrime, anyPrime, takeWhilePrime, dropWhilePrime, altMap, dec2int, orPrime,
    reversePrime, filterPrime, elemPrimePrime;
} // namespace site
namespace record {
extern const runtime::CallStack elemPrime, concatPrime, interspersePrime, wordNumber, merge, msort,
    halve, allPrime, anyPrime, takeWhilePrime, dropWhilePrime, altMap, dec2int, orPrime,
    reversePrime, filterPrime, elemPrimePrime;
} // namespace record

// The type of a value that has no implementation: none is ever computed.
struct Unimplemented {};

// Values, each computed at its first demand.
extern constinit runtime::Lazy<Unimplemented> concatPrime, interspersePrime, wordNumber, halve,
    allPrime, anyPrime, takeWhilePrime, dropWhilePrime, altMap, dec2int, orPrime, reversePrime,
    filterPrime;

// An argument handed over unevaluated: the computation that would give it.
using Unevaluated = void (*)();

// Functions of one implicit argument, the comparison of elements that their
// callers supply, followed by their further arguments. Each application fails
// before it looks at any argument, so none is ever evaluated.
[[noreturn]] void elemPrime(Unevaluated comparison, Unevaluated element, Unevaluated list);
[[noreturn]] void merge(Unevaluated comparison, Unevaluated left, Unevaluated right);
[[noreturn]] void msort(Unevaluated comparison, Unevaluated list);
[[noreturn]] void elemPrimePrime(Unevaluated comparison, Unevaluated element, Unevaluated list);

} // namespace Main
