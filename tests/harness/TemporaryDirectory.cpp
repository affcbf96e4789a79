/*
 * Creates a uniquely named directory and removes it with all its content when the object is
 * destroyed.
 */
#include "TemporaryDirectory.hpp"

#include "Descriptor.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

namespace harness {

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "harness-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throwSystemError("mkdtemp " + pattern);
    }
    // mkdtemp has replaced the X's in place.
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // Keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace harness
