#pragma once

#include "runtime/Encoder.hpp"
#include "runtime/Text.hpp"
#include "runtime/WriteLoop.hpp"

#include <array>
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

    static constexpr std::size_t characterCapacity = 2048;
    static constexpr std::size_t byteCapacity = 8192;
    static constexpr char lineEnd = '\n';

    TextStream(int descriptor, Text name, Buffering buffering, Encoder encoder,
               WriteCall write) noexcept;
    // The byte buffer's bookkeeping points into the stream itself.
    TextStream(const TextStream &) = delete;
    TextStream &operator=(const TextStream &) = delete;
    ~TextStream() = default;

    [[nodiscard]] Text name() const noexcept { return name_; }

    // Writes `text`, then one line end when `addLineEnd` is set.
    void writeText(Text text, bool addLineEnd);

    // Writes out what the byte buffer holds. When the system refuses it,
    // raises an IOFailure, and the refused bytes are dropped, so that no byte
    // is offered twice. Bytes not yet written when a user interrupt is raised
    // stay for the next flush.
    void flush();

  private:
    void put(char character);
    void encodeCharacters();

    int descriptor_;
    Text name_;
    Buffering buffering_;
    Encoder encoder_;
    WriteCall write_;
    std::size_t characterCount_ = 0;
    std::array<char, characterCapacity> characters_;
    std::array<char, byteCapacity> bytes_;
    // The encoded bytes not yet written: a part of bytes_ that ends where the
    // next encoded byte goes.
    std::span<const char> unwritten_;
};

} // namespace runtime
