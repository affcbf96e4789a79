#pragma once

#include "runtime/CallStack.hpp"
#include "runtime/Lazy.hpp"
#include "runtime/Text.hpp"

// The module Main: the entry action `main`, which writes the greeting, and
// seventeen operations that have no implementation yet.
//
// An apostrophe cannot stand in a C++ name, so every apostrophe of an
// operation's name is written as one trailing underscore: elem' is elem_,
// elem'' is elem__.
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
extern const runtime::SrcLoc elem_, concat_, intersperse_, wordNumber, merge, msort, halve, all_,
    any_, takeWhile_, dropWhile_, altMap, dec2int, or_, reverse_, filter_, elem__;
} // namespace site
namespace record {
extern const runtime::CallStack elem_, concat_, intersperse_, wordNumber, merge, msort, halve, all_,
    any_, takeWhile_, dropWhile_, altMap, dec2int, or_, reverse_, filter_, elem__;
} // namespace record

// The type of a value that has no implementation: none is ever computed.
struct Unimplemented {};

// Values, each computed at its first demand.
extern constinit runtime::Lazy<Unimplemented> concat_, intersperse_, wordNumber, halve, all_, any_,
    takeWhile_, dropWhile_, altMap, dec2int, or_, reverse_, filter_;

// An argument handed over unevaluated: the computation that would give it.
using Unevaluated = void (*)();

// Functions of one implicit argument, the comparison of elements that their
// callers supply, followed by their further arguments. Each application fails
// before it looks at any argument, so none is ever evaluated.
[[noreturn]] void elem_(Unevaluated comparison, Unevaluated element, Unevaluated list);
[[noreturn]] void merge(Unevaluated comparison, Unevaluated left, Unevaluated right);
[[noreturn]] void msort(Unevaluated comparison, Unevaluated list);
[[noreturn]] void elem__(Unevaluated comparison, Unevaluated element, Unevaluated list);

} // namespace Main
