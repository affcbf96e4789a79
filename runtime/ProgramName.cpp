/*
 * Keeps a view into the argument vector's own bytes, fixed at start-up and read when a report is
 * written.
 */
#include "runtime/ProgramName.hpp"

namespace runtime {

namespace {

constinit std::string_view name;

} // namespace

void fixProgramName(int argc, char** argv) noexcept
{
    if (argc > 0) {
        const std::string_view first(argv[0]);
        name = first;
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole name stays.
        name.remove_prefix(first.rfind('/') + 1);
    }
}

std::string_view programName() noexcept { return name; }

} // namespace runtime
