#pragma once

#include <string_view>

namespace runtime {

// A text is a sequence of characters. This runtime's characters are the code
// points U+0000 to U+00FF, one per byte, which covers every text the program
// makes: its ASCII literals, strerror's untranslated messages and the texts
// composed from them. Encoding into the locale's character set happens only
// where a text leaves the program (see Encoder).
using Text = std::string_view;

// The text of a constant zero-terminated byte string, one character per byte.
constexpr Text textFromBytes(const char* bytes) { return {bytes}; }

} // namespace runtime
