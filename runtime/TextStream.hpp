#pragma once

#include "runtime/Encoder.hpp"
#include "runtime/Text.hpp"
#include "runtime/WriteLoop.hpp"

#include <cstddef>
#include <span>

namespace runtime {

// A text output stream on a descriptor. Characters gather in a character
// buffer, are encoded into a byte buffer, and leave it in write requests:
// when the byte buffer is full, when the stream is flushed, and, on a
// line-buffered stream, at every line end.
class TextStream {
  public:
    enum class Buffering : unsigned char { Line, Full };

    static constexpr char lineEnd = '\n';

    struct Buffers {
        std::span<char> characters;
        // Room for the encoding of any one character, and for the bytes that
        // end a conversion.
        std::span<char> bytes;
    };

    TextStream(int descriptor, Text name, Buffering buffering, Encoder encoder, WriteCall write,
               Buffers buffers) noexcept;
    // Two streams never share buffers.
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    ~TextStream() = default;

    [[nodiscard]] Text name() const noexcept { return name_; }

    // Writes `text`, then one line end when `addLineEnd` is set.
    void writeText(Text text, bool addLineEnd);

    // Ends the conversion and writes out what the byte buffer holds, so that
    // what has left is complete in the stream's character set. When the
    // system refuses the bytes, raises an IOFailure, and the refused bytes
    // are dropped, so that no byte is offered twice. Bytes not yet written
    // when a user interrupt is raised stay for the next flush.
    void flush();

  private:
    void put(char character);
    void encodeCharacters();
    // The part of the byte buffer after the unwritten bytes.
    [[nodiscard]] std::span<char> room() const noexcept;
    // The bytes placed in front of `roomLeft` join the unwritten ones.
    void keepUpTo(std::span<char> roomLeft) noexcept;
    void writeOut();

    int descriptor_;
    Text name_;
    Buffering buffering_;
    Encoder encoder_;
    WriteCall write_;
    std::span<char> characters_;
    std::size_t characterCount_ = 0;
    std::span<char> bytes_;
    // The encoded bytes not yet written: a part of bytes_ that ends where the
    // next encoded byte goes.
    std::span<const char> unwritten_;
};

} // namespace runtime
