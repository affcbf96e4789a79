#pragma once

#include "harness/Process.hpp"

#include <string>
#include <utility>
#include <vector>

namespace probe_tests {

// probe with its path as argv[0], then the operations to perform by name, an
// empty environment, stdin /dev/null and the given standard output.
inline harness::Command probe(const std::vector<std::string>& requests,
                              harness::Output output = harness::Output::Pipe)
{
    std::vector<std::string> arguments{PROBE_PROGRAM};
    arguments.insert(arguments.end(), requests.begin(), requests.end());
    return harness::Command{
        .program = PROBE_PROGRAM, .arguments = std::move(arguments), .output = output};
}

} // namespace probe_tests
