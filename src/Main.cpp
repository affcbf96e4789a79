/*
 * Writes a greeting to standard output under the top-level handler, and defines a set of
 * operations that fail as soon as they are used. Each of those has a source location in site,
 * which is wrapped into a call stack in record, which in turn is what the operation passes to
 * runtime::undefined. Operations without arguments are lazy values that fail when demanded; those
 * with arguments are functions that fail when called. All the objects are constant-initialized, so
 * none depends on the order in which other files' globals are set up.
 */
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

// The lambda captures nothing and runs at the first demand. Its result is a view of a string
// literal, which lives as long as the process, so the text can be kept without a copy.
constinit Lazy<Text> greeting{[] { return textFromBytes("hello world"); }};

// The stream is set up before the greeting is demanded, since the object of a member call is
// evaluated before its arguments. On a terminal the line end flushes the line at once; otherwise
// the twelve characters wait, encoded, in the byte buffer until the flush at the process's normal
// end.
void main() { runtime::standardOutput().writeText(greeting.demand(), true); }

// Returns only when main ended without a failure or an interrupt; otherwise the handler ends the
// process and control never comes back here.
void entry() { runtime::runMainUnderHandler(main); }

// The source locations and call stacks below are built from these four objects during constant
// initialization, which cannot run a demand, so no text is computed for them at that point.
constinit Lazy<Text> undefinedName{[] { return textFromBytes("undefined"); }};
constinit Lazy<Text> packageName{[] { return textFromBytes("main"); }};
constinit Lazy<Text> moduleName{[] { return textFromBytes("Main"); }};
constinit Lazy<Text> fileName{[] { return textFromBytes("src/Main"); }};

namespace site {
// clang-format off
constinit const SrcLoc elemPrime       {packageName, moduleName, fileName,  10,  9,  10, 18};
// In each row the third number repeats the first, and the fourth is the second plus nine, as many
// as undefinedName's text has characters: 11 and 20 here. A changed row has to keep both
// relations.
constinit const SrcLoc concatPrime     {packageName, moduleName, fileName,  19, 11,  19, 20};
constinit const SrcLoc interspersePrime{packageName, moduleName, fileName,  30, 16,  30, 25};
constinit const SrcLoc wordNumber      {packageName, moduleName, fileName,  46, 14,  46, 23};
constinit const SrcLoc merge           {packageName, moduleName, fileName,  59,  9,  59, 18};
constinit const SrcLoc msort           {packageName, moduleName, fileName,  68,  9,  68, 18};
constinit const SrcLoc halve           {packageName, moduleName, fileName,  75,  9,  75, 18};
constinit const SrcLoc allPrime        {packageName, moduleName, fileName,  87,  8,  87, 17};
constinit const SrcLoc anyPrime        {packageName, moduleName, fileName,  91,  8,  91, 17};
constinit const SrcLoc takeWhilePrime  {packageName, moduleName, fileName,  95, 14,  95, 23};
constinit const SrcLoc dropWhilePrime  {packageName, moduleName, fileName,  99, 14,  99, 23};
constinit const SrcLoc altMap          {packageName, moduleName, fileName, 112, 10, 112, 19};
constinit const SrcLoc dec2int         {packageName, moduleName, fileName, 122, 11, 122, 20};
constinit const SrcLoc orPrime         {packageName, moduleName, fileName, 135,  7, 135, 16};
constinit const SrcLoc reversePrime    {packageName, moduleName, fileName, 139, 12, 139, 21};
constinit const SrcLoc filterPrime     {packageName, moduleName, fileName, 143, 11, 143, 20};
// A site of its own, apart from elemPrime's, so that failures of the two similarly named
// operations can be told apart.
constinit const SrcLoc elemPrimePrime  {packageName, moduleName, fileName, 155, 10, 155, 19};
// clang-format on
} // namespace site

namespace record {
// clang-format off
constinit const CallStack elemPrime        = PushCallStack(undefinedName, site::elemPrime,        EmptyCallStack);
// Every stack is pushed onto EmptyCallStack, so it holds the operation's own site and nothing
// about who demanded or called it.
constinit const CallStack concatPrime      = PushCallStack(undefinedName, site::concatPrime,      EmptyCallStack);
constinit const CallStack interspersePrime = PushCallStack(undefinedName, site::interspersePrime, EmptyCallStack);
constinit const CallStack wordNumber       = PushCallStack(undefinedName, site::wordNumber,       EmptyCallStack);
constinit const CallStack merge            = PushCallStack(undefinedName, site::merge,            EmptyCallStack);
constinit const CallStack msort            = PushCallStack(undefinedName, site::msort,            EmptyCallStack);
constinit const CallStack halve            = PushCallStack(undefinedName, site::halve,            EmptyCallStack);
constinit const CallStack allPrime         = PushCallStack(undefinedName, site::allPrime,         EmptyCallStack);
constinit const CallStack anyPrime         = PushCallStack(undefinedName, site::anyPrime,         EmptyCallStack);
constinit const CallStack takeWhilePrime   = PushCallStack(undefinedName, site::takeWhilePrime,   EmptyCallStack);
constinit const CallStack dropWhilePrime   = PushCallStack(undefinedName, site::dropWhilePrime,   EmptyCallStack);
constinit const CallStack altMap           = PushCallStack(undefinedName, site::altMap,           EmptyCallStack);
constinit const CallStack dec2int          = PushCallStack(undefinedName, site::dec2int,          EmptyCallStack);
constinit const CallStack orPrime          = PushCallStack(undefinedName, site::orPrime,          EmptyCallStack);
constinit const CallStack reversePrime     = PushCallStack(undefinedName, site::reversePrime,     EmptyCallStack);
constinit const CallStack filterPrime      = PushCallStack(undefinedName, site::filterPrime,      EmptyCallStack);
constinit const CallStack elemPrimePrime   = PushCallStack(undefinedName, site::elemPrimePrime,   EmptyCallStack);
// clang-format on
} // namespace record

namespace {

// The body of a value without an implementation, failing at the call site
// `record`.
template <const CallStack& record> Unimplemented placeholder() { runtime::undefined(record); }

} // namespace

// The record is a template argument, so each operation gets its own plain function and needs no
// captured state. Name and record must match in each line: a mismatch would still compile, but the
// failure would carry another operation's site.
constinit Lazy<Unimplemented> concatPrime{placeholder<record::concatPrime>};
constinit Lazy<Unimplemented> interspersePrime{placeholder<record::interspersePrime>};
constinit Lazy<Unimplemented> wordNumber{placeholder<record::wordNumber>};
constinit Lazy<Unimplemented> halve{placeholder<record::halve>};
constinit Lazy<Unimplemented> allPrime{placeholder<record::allPrime>};
constinit Lazy<Unimplemented> anyPrime{placeholder<record::anyPrime>};
constinit Lazy<Unimplemented> takeWhilePrime{placeholder<record::takeWhilePrime>};
constinit Lazy<Unimplemented> dropWhilePrime{placeholder<record::dropWhilePrime>};
constinit Lazy<Unimplemented> altMap{placeholder<record::altMap>};
constinit Lazy<Unimplemented> dec2int{placeholder<record::dec2int>};
constinit Lazy<Unimplemented> orPrime{placeholder<record::orPrime>};
constinit Lazy<Unimplemented> reversePrime{placeholder<record::reversePrime>};
constinit Lazy<Unimplemented> filterPrime{placeholder<record::filterPrime>};

// The parameters stay unnamed because nothing reads them; even null pointers would make no
// difference.
void elemPrime(Unevaluated /*comparison*/, Unevaluated /*element*/, Unevaluated /*list*/)
{
    runtime::undefined(record::elemPrime);
}

void merge(Unevaluated /*comparison*/, Unevaluated /*left*/, Unevaluated /*right*/)
{
    runtime::undefined(record::merge);
}

// Does not go through halve or merge, so the failure carries msort's own site, 68 and 9, and not
// one of theirs.
void msort(Unevaluated /*comparison*/, Unevaluated /*list*/) { runtime::undefined(record::msort); }

// Fails directly instead of calling elemPrime, whose record would give 10 and 9 where this one
// gives 155 and 10.
void elemPrimePrime(Unevaluated /*comparison*/, Unevaluated /*element*/, Unevaluated /*list*/)
{
    runtime::undefined(record::elemPrimePrime);
}

} // namespace Main
