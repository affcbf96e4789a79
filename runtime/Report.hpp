#pragma once

#include "runtime/Text.hpp"
#include "runtime/TextBuffer.hpp"

namespace runtime {

// `text` in the locale's character set, leaving out what the set cannot
// represent, with the conversion ended. Raises an IOFailure when the set
// cannot be converted into.
TextBuffer encodeForReport(Text text);

// Writes the program name, ": ", `bytes` and a line feed to standard error's
// descriptor, past any buffer: one request, unless the system takes only part
// of it. Nothing is copied or allocated. A failure to write is ignored: the
// report is then lost.
void writeReport(Text bytes) noexcept;

} // namespace runtime
