#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The test locales, built from the POSIX locale source by the setup test of
// the CTest fixture "test-locales" (tests/fixtures), which every test that
// uses one requires. Each is named after its character set, except the one
// whose set iconv does not know and the German one.
inline constexpr std::string_view latin1Locale = "ISO-8859-1";
inline constexpr std::string_view koi8rLocale = "KOI8-R";
inline constexpr std::string_view ebcdicLocale = "EBCDIC-US";
inline constexpr std::string_view unregisteredLocale = "UNREGISTERED";
// A character set with a shift state, which iconv must be told to close.
inline constexpr std::string_view utf7ImapLocale = "UTF-7-IMAP";
// de_DE in UTF-8, with the C library's German messages installed.
inline constexpr std::string_view germanLocale = "de_DE";

// The character set of unregisteredLocale, as nl_langinfo(CODESET) names it.
std::string unregisteredCodeSet();

std::string testLocaleDirectory();

// The environment that selects a test locale: LOCPATH and LANG.
std::vector<std::string> testLocaleEnvironment(std::string_view locale);

} // namespace harness
