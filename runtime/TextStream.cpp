/*
 * Moves characters through two buffers to a descriptor: put gathers them, encodeCharacters places
 * their bytes behind those still waiting, and writeOut sends the bytes off. flush looks only at
 * the byte buffer, so gathered characters must be encoded before it is called.
 */
#include "runtime/TextStream.hpp"

#include "runtime/Failure.hpp"

#include <utility>

namespace runtime {

TextStream::TextStream(int descriptor, Text name, Buffering buffering, Encoder encoder,
                       WriteCall write, Buffers buffers) noexcept
    : descriptor_(descriptor), name_(name), buffering_(buffering), encoder_(std::move(encoder)),
      write_(write), characters_(buffers.characters), bytes_(buffers.bytes),
      unwritten_(bytes_.data(), 0)
{
}

void TextStream::writeText(Text text, bool addLineEnd)
{
    for (const char character : text) {
        put(character);
    }
    if (addLineEnd) {
        put(lineEnd);
    }
    // Leaves no character behind that a later flush would miss; the bytes themselves may stay
    // buffered.
    encodeCharacters();
}

void TextStream::put(char character)
{
    characters_[characterCount_++] = character;
    if (character == lineEnd && buffering_ == Buffering::Line) {
        encodeCharacters();
        flush();
    } else if (characterCount_ == characters_.size()) {
        encodeCharacters();
    }
}

void TextStream::encodeCharacters()
{
    Text pending(characters_.data(), characterCount_);
    // Reset before the loop, so that no character is encoded twice when flush raises; those still
    // pending are then dropped.
    characterCount_ = 0;
    while (!pending.empty()) {
        std::span<char> roomLeft = room();
        encoder_.encode(pending, roomLeft);
        keepUpTo(roomLeft);
        if (!pending.empty()) {
            flush(); // the byte buffer is full
        }
    }
}

void TextStream::flush()
{
    std::span<char> roomLeft = room();
    if (!encoder_.endConversion(roomLeft)) {
        // The ending goes out after the bytes before it, from an emptied buffer.
        writeOut();
        roomLeft = room();
        static_cast<void>(encoder_.endConversion(roomLeft));
    }
    keepUpTo(roomLeft);
    writeOut();
}

std::span<char> TextStream::room() const noexcept
{
    // Measured from the end of the unwritten bytes, because an interrupted write can have moved
    // their front: of 300 bytes with 100 taken, 200 remain and room still starts at offset 300.
    return bytes_.subspan(
        static_cast<std::size_t>(unwritten_.data() + unwritten_.size() - bytes_.data()));
}

void TextStream::keepUpTo(std::span<char> roomLeft) noexcept
{
    unwritten_ = {unwritten_.data(), roomLeft.data()};
}

void TextStream::writeOut()
{
    const int errorNumber = writeAll(descriptor_, unwritten_, write_);
    // Reached after success and after a refusal, but not when write_ raises: the bytes not yet
    // taken then stay.
    unwritten_ = {bytes_.data(), 0};
    if (errorNumber != 0) {
        throw IOFailure::ofSystemCall("commitBuffer", errorNumber, NamedStream{this, name_});
    }
}

} // namespace runtime
