#include "src/Main.hpp"

#include "runtime/Error.hpp"
#include "runtime/StandardOutput.hpp"
#include "runtime/TopHandler.hpp"

namespace Main {

using runtime::CallStack;
using runtime::EmptyCallStack;
using runtime::Lazy;
using runtime::PushCallStack;
using runtime::SrcLoc;
using runtime::Text;
using runtime::textFromBytes;

constinit Lazy<Text> greeting{[] { return textFromBytes("hello world"); }};

void main() { runtime::standardOutput().writeText(greeting.demand(), true); }

void entry() { runtime::runMainIO(main); }

constinit Lazy<Text> undefinedName{[] { return textFromBytes("undefined"); }};
constinit Lazy<Text> packageName{[] { return textFromBytes("main"); }};
constinit Lazy<Text> moduleName{[] { return textFromBytes("Main"); }};
constinit Lazy<Text> fileName{[] { return textFromBytes("src/Main"); }};

namespace site {
// clang-format off
constinit const SrcLoc elem_       {packageName, moduleName, fileName,  10,  9,  10, 18};
constinit const SrcLoc concat_     {packageName, moduleName, fileName,  19, 11,  19, 20};
constinit const SrcLoc intersperse_{packageName, moduleName, fileName,  30, 16,  30, 25};
constinit const SrcLoc wordNumber  {packageName, moduleName, fileName,  46, 14,  46, 23};
constinit const SrcLoc merge       {packageName, moduleName, fileName,  59,  9,  59, 18};
constinit const SrcLoc msort       {packageName, moduleName, fileName,  68,  9,  68, 18};
constinit const SrcLoc halve       {packageName, moduleName, fileName,  75,  9,  75, 18};
constinit const SrcLoc all_        {packageName, moduleName, fileName,  87,  8,  87, 17};
constinit const SrcLoc any_        {packageName, moduleName, fileName,  91,  8,  91, 17};
constinit const SrcLoc takeWhile_  {packageName, moduleName, fileName,  95, 14,  95, 23};
constinit const SrcLoc dropWhile_  {packageName, moduleName, fileName,  99, 14,  99, 23};
constinit const SrcLoc altMap      {packageName, moduleName, fileName, 112, 10, 112, 19};
constinit const SrcLoc dec2int     {packageName, moduleName, fileName, 122, 11, 122, 20};
constinit const SrcLoc or_         {packageName, moduleName, fileName, 135,  7, 135, 16};
constinit const SrcLoc reverse_    {packageName, moduleName, fileName, 139, 12, 139, 21};
constinit const SrcLoc filter_     {packageName, moduleName, fileName, 143, 11, 143, 20};
constinit const SrcLoc elem__      {packageName, moduleName, fileName, 155, 10, 155, 19};
// clang-format on
} // namespace site

namespace record {
// clang-format off
constinit const CallStack elem_        = PushCallStack(undefinedName, site::elem_,        EmptyCallStack);
constinit const CallStack concat_      = PushCallStack(undefinedName, site::concat_,      EmptyCallStack);
constinit const CallStack intersperse_ = PushCallStack(undefinedName, site::intersperse_, EmptyCallStack);
constinit const CallStack wordNumber   = PushCallStack(undefinedName, site::wordNumber,   EmptyCallStack);
constinit const CallStack merge        = PushCallStack(undefinedName, site::merge,        EmptyCallStack);
constinit const CallStack msort        = PushCallStack(undefinedName, site::msort,        EmptyCallStack);
constinit const CallStack halve        = PushCallStack(undefinedName, site::halve,        EmptyCallStack);
constinit const CallStack all_         = PushCallStack(undefinedName, site::all_,         EmptyCallStack);
constinit const CallStack any_         = PushCallStack(undefinedName, site::any_,         EmptyCallStack);
constinit const CallStack takeWhile_   = PushCallStack(undefinedName, site::takeWhile_,   EmptyCallStack);
constinit const CallStack dropWhile_   = PushCallStack(undefinedName, site::dropWhile_,   EmptyCallStack);
constinit const CallStack altMap       = PushCallStack(undefinedName, site::altMap,       EmptyCallStack);
constinit const CallStack dec2int      = PushCallStack(undefinedName, site::dec2int,      EmptyCallStack);
constinit const CallStack or_          = PushCallStack(undefinedName, site::or_,          EmptyCallStack);
constinit const CallStack reverse_     = PushCallStack(undefinedName, site::reverse_,     EmptyCallStack);
constinit const CallStack filter_      = PushCallStack(undefinedName, site::filter_,      EmptyCallStack);
constinit const CallStack elem__       = PushCallStack(undefinedName, site::elem__,       EmptyCallStack);
// clang-format on
} // namespace record

namespace {

// The body of a value without an implementation, failing at the call site
// `record`.
template <const CallStack &record> Unimplemented placeholder() { runtime::undefined(record); }

} // namespace

constinit Lazy<Unimplemented> concat_{placeholder<record::concat_>};
constinit Lazy<Unimplemented> intersperse_{placeholder<record::intersperse_>};
constinit Lazy<Unimplemented> wordNumber{placeholder<record::wordNumber>};
constinit Lazy<Unimplemented> halve{placeholder<record::halve>};
constinit Lazy<Unimplemented> all_{placeholder<record::all_>};
constinit Lazy<Unimplemented> any_{placeholder<record::any_>};
constinit Lazy<Unimplemented> takeWhile_{placeholder<record::takeWhile_>};
constinit Lazy<Unimplemented> dropWhile_{placeholder<record::dropWhile_>};
constinit Lazy<Unimplemented> altMap{placeholder<record::altMap>};
constinit Lazy<Unimplemented> dec2int{placeholder<record::dec2int>};
constinit Lazy<Unimplemented> or_{placeholder<record::or_>};
constinit Lazy<Unimplemented> reverse_{placeholder<record::reverse_>};
constinit Lazy<Unimplemented> filter_{placeholder<record::filter_>};

void elem_(Unevaluated /*comparison*/, Unevaluated /*element*/, Unevaluated /*list*/)
{
    runtime::undefined(record::elem_);
}

void merge(Unevaluated /*comparison*/, Unevaluated /*left*/, Unevaluated /*right*/)
{
    runtime::undefined(record::merge);
}

void msort(Unevaluated /*comparison*/, Unevaluated /*list*/) { runtime::undefined(record::msort); }

void elem__(Unevaluated /*comparison*/, Unevaluated /*element*/, Unevaluated /*list*/)
{
    runtime::undefined(record::elem__);
}

} // namespace Main
