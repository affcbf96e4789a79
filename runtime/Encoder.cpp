#include "runtime/Encoder.hpp"

#include "runtime/Failure.hpp"

#include <cerrno>
#include <langinfo.h>
#include <string_view>
#include <utility>

namespace runtime {

namespace {

// What the converter reads: this runtime's characters, one byte each.
constexpr const char* characterSetOfTexts = "ISO-8859-1";

// What iconv_open gives when it cannot convert.
// NOLINTNEXTLINE(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
const auto notOpened = reinterpret_cast<iconv_t>(-1);

} // namespace

Encoder Encoder::forLocale() { return forCharacterSet(nl_langinfo(CODESET)); }

Encoder Encoder::forCharacterSet(const char* name)
{
    // The names under which the C library reports these sets.
    const std::string_view set(name);
    if (set == "ANSI_X3.4-1968") {
        return {Scheme::Ascii, nullptr};
    }
    if (set == "ISO-8859-1") {
        return {Scheme::Latin1, nullptr};
    }
    if (set == "UTF-8") {
        return {Scheme::Utf8, nullptr};
    }
    // Only this path acquires a converter; the schemes above carry null, which the destructor
    // takes as nothing to close.
    iconv_t converter = iconv_open(name, characterSetOfTexts);
    if (converter == notOpened) {
        throw IOFailure::ofSystemCall("iconv_open", errno);
    }
    return {Scheme::Converter, converter};
}

// Leaves null in the moved-from encoder, so that the converter is closed just once.
Encoder::Encoder(Encoder&& other) noexcept
    : scheme_(other.scheme_), converter_(std::exchange(other.converter_, nullptr))
{
}

Encoder::~Encoder()
{
    if (converter_ != nullptr) {
        iconv_close(converter_);
    }
}

void Encoder::encode(Text& characters, std::span<char>& bytes)
{
    if (scheme_ == Scheme::Converter) {
        convert(characters, bytes);
    } else {
        encodeOwn(characters, bytes);
    }
}

bool Encoder::endConversion(std::span<char>& bytes) noexcept
{
    if (scheme_ != Scheme::Converter) {
        return true; // none of the sets encoded here has shift states
    }
    char* out = bytes.data();
    std::size_t outLeft = bytes.size();
    if (iconv(converter_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        return false;
    }
    bytes = bytes.subspan(bytes.size() - outLeft);
    return true;
}

void Encoder::encodeOwn(Text& characters, std::span<char>& bytes) const noexcept
{
    std::size_t used = 0;
    std::size_t made = 0;
    for (; used < characters.size(); ++used) {
        const auto code = static_cast<unsigned char>(characters[used]);
        const bool ascii = code < 0x80;
        if (scheme_ == Scheme::Ascii && !ascii) {
            continue; // not representable: left out
        }
        const std::size_t length = scheme_ == Scheme::Utf8 && !ascii ? 2 : 1;
        // A character is written whole or not at all: with one byte left, a two-byte character
        // stays in `characters` for the next call.
        if (bytes.size() - made < length) {
            break;
        }
        if (length == 1) {
            bytes[made] = static_cast<char>(code);
        } else {
            // For example, 0xE9 becomes 0xC3 0xA9: its top two bits go into the first byte, its
            // low six into the second.
            bytes[made] = static_cast<char>(0xC0 | (code >> 6));
            bytes[made + 1] = static_cast<char>(0x80 | (code & 0x3F));
        }
        made += length;
    }
    characters.remove_prefix(used);
    bytes = bytes.subspan(made);
}

void Encoder::convert(Text& characters, std::span<char>& bytes) noexcept
{
    // iconv's interface takes the input as non-const; it does not write to it.
    char* in =
        const_cast<char*>(characters.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    std::size_t inLeft = characters.size();
    char* out = bytes.data();
    std::size_t outLeft = bytes.size();
    while (inLeft > 0 &&
           iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        // On EILSEQ, iconv has converted everything before the character that `in` now points at;
        // as each character is one byte, stepping over one byte resumes at the next character.
        if (errno != EILSEQ) {
            break; // the bytes are full
        }
        ++in; // not representable: left out
        --inLeft;
    }
    characters.remove_prefix(characters.size() - inLeft);
    bytes = bytes.subspan(bytes.size() - outLeft);
}

} // namespace runtime
