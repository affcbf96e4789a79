#pragma once

#include "harness/Process.hpp"
#include "harness/Strace.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace hello_tests {

// The rt_sigaction calls of a trace that set an action (rather than only
// read one), as "SIGINT, {sa_handler=..., sa_flags=SA_RESTORER, ...}, NULL, 8".
inline std::vector<harness::SystemCall> actionsSet(const harness::Trace& trace)
{
    std::vector<harness::SystemCall> actions;
    for (const harness::SystemCall& call : trace.calls()) {
        const std::size_t comma = call.arguments.find(", ");
        if (call.name == "rt_sigaction" && comma != std::string::npos &&
            call.arguments.compare(comma + 2, 1, "{") == 0) {
            actions.push_back(call);
        }
    }
    return actions;
}

// The signal that an rt_sigaction call is about, e.g. "SIGINT".
inline std::string signalOf(const harness::SystemCall& call)
{
    return call.arguments.substr(0, call.arguments.find(','));
}

// The sa_flags of the action an rt_sigaction call sets, as strace prints
// them, e.g. "SA_RESTORER|SA_RESTART".
inline std::string flagsOf(const harness::SystemCall& call)
{
    constexpr std::string_view field = "sa_flags=";
    const std::size_t at = call.arguments.find(field);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = at + field.size();
    return call.arguments.substr(start, call.arguments.find_first_of(",}", start) - start);
}

// The position (counted from 1, as strace's when= counts) of the first call
// to `systemCall` whose arguments start with `start`, in a traced run of
// the command; 0 with a test failure when there is none. Positions are found
// from a trace rather than assumed, since the sanitizer runtimes make calls
// of their own first.
inline int positionIn(const harness::Command& command, const std::string& systemCall,
                      std::string_view start)
{
    harness::Trace trace({}, {systemCall});
    harness::run(trace.wrap(command));
    int position = 0;
    for (const harness::SystemCall& call : trace.calls()) {
        if (call.name != systemCall) {
            continue;
        }
        ++position;
        if (call.arguments.starts_with(start)) {
            return position;
        }
    }
    ADD_FAILURE() << "no " << systemCall << "(" << start << "...) in:\n" << trace.text();
    return 0;
}

} // namespace hello_tests
