#pragma once

#include "harness/Process.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace hello_tests {

inline constexpr std::string_view greeting = "hello world\n";

// hello with its path as argv[0], an empty environment, stdin /dev/null and
// the given standard output.
inline harness::Command hello(harness::Output output = harness::Output::Pipe)
{
    return harness::Command{
        .program = HELLO_PROGRAM, .arguments = {HELLO_PROGRAM}, .output = output};
}

// hello's name in its reports when started as hello() starts it.
inline const std::string programName = std::filesystem::path(HELLO_PROGRAM).filename().string();

// The text reported in place of one that the locale's character set cannot
// take.
inline const std::string unencodableText =
    "encountered an exception while trying to report an exception.\n"
    "One possible reason for this is that we failed while trying to encode an error message. "
    "Check that your locale is configured properly.";

} // namespace hello_tests
