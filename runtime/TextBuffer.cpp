/*
 * Manages one malloc block through three fields that change together, keeping size_ at or below
 * capacity_. Moves hand the block over and append is the only place that enlarges it.
 */
#include "runtime/TextBuffer.hpp"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace runtime {

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : characters_(std::exchange(other.characters_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

// The old block goes to `other`, whose destructor frees it; assigning a buffer to itself changes
// nothing.
TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    std::swap(characters_, other.characters_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

// The characters are held with malloc's family, so that growing them is one
// realloc.
TextBuffer::~TextBuffer()
{
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
    std::free(characters_);
}

TextBuffer& TextBuffer::append(Text text)
{
    if (text.size() > capacity_ - size_) {
        const std::size_t needed = size_ + text.size();
        // With capacity 8 and size 6, appending 5 gives 16 (doubled), while appending 20 gives 26
        // (needed).
        const std::size_t capacity = needed > 2 * capacity_ ? needed : 2 * capacity_;
        // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
        void* grown = std::realloc(characters_, capacity);
        // A failed realloc leaves the old block valid, so the fields stay untouched and the buffer
        // keeps its text.
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        characters_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!text.empty()) {
        std::memcpy(characters_ + size_, text.data(), text.size());
    }
    size_ += text.size();
    return *this;
}

} // namespace runtime
