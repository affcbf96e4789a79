#pragma once

#include "Descriptor.hpp"

namespace harness {

// A pseudo-terminal whose slave side is to become a child's standard output.
// Output processing is off (no OPOST), so the master reads exactly the bytes
// that were written to the slave, with no "\n" turned into "\r\n".
struct PseudoTerminal {
    Descriptor master;
    Descriptor slave;
};

PseudoTerminal openPseudoTerminal();

// Suspends (tcflow TCOOFF) or resumes (TCOON) the terminal's output: while
// suspended, a write to the slave blocks.
void suspendOutput(const Descriptor& slave);
void resumeOutput(const Descriptor& slave);

} // namespace harness
