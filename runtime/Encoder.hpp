#pragma once

#include "runtime/Text.hpp"

#include <iconv.h>
#include <span>

namespace runtime {

// Turns characters into the bytes of a character set. ASCII, ISO 8859-1 and
// UTF-8 are encoded here; every other set goes through the system's converter
// (iconv). A character that the set cannot represent is left out.
class Encoder {
  public:
    // The encoder for the character set that the locale's LC_CTYPE names.
    static Encoder forLocale();
    // Raises an IOFailure when the converter cannot convert into `name`.
    static Encoder forCharacterSet(const char* name);

    Encoder(Encoder&& other) noexcept;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    Encoder& operator=(Encoder&&) = delete;
    ~Encoder();

    // Encodes characters from the front of `characters` into the front of
    // `bytes` for as long as both last, and advances both past what it used.
    void encode(Text& characters, std::span<char>& bytes);

    // Ends the conversion so far: a set with shift states gets the bytes that
    // return it to its initial state, at the front of `bytes`, and `bytes` is
    // advanced past them. Returns false, changing nothing, when `bytes` has
    // no room for them.
    [[nodiscard]] bool endConversion(std::span<char>& bytes) noexcept;

  private:
    enum class Scheme : unsigned char { Ascii, Latin1, Utf8, Converter };

    Encoder(Scheme scheme, iconv_t converter) noexcept : scheme_(scheme), converter_(converter) {}

    void encodeOwn(Text& characters, std::span<char>& bytes) const noexcept;
    void convert(Text& characters, std::span<char>& bytes) noexcept;

    Scheme scheme_;
    iconv_t converter_; // null unless the scheme is Converter
};

} // namespace runtime
