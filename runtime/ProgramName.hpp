#pragma once

#include <string_view>

namespace runtime {

// Fixes the program name from the argument vector: the first argument's part
// after its last "/", or the empty name when there is no argument.
void fixProgramName(int argc, char** argv) noexcept;

// The prefix of reports, as bytes that came with the argument vector.
[[nodiscard]] std::string_view programName() noexcept;

} // namespace runtime
