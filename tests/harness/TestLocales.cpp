/*
 * Supplies the locale directory and code set from macros, and builds environment entries from
 * them.
 */
#include "TestLocales.hpp"

namespace harness {

std::string unregisteredCodeSet() { return UNREGISTERED_CODE_SET; }

std::string testLocaleDirectory() { return TEST_LOCALE_DIR; }

std::vector<std::string> testLocaleEnvironment(std::string_view locale)
{
    return {"LOCPATH=" + testLocaleDirectory(), "LANG=" + std::string(locale)};
}

} // namespace harness
