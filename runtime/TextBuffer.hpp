#pragma once

#include "runtime/Text.hpp"

#include <cstddef>

namespace runtime {

// A text that owns its characters and grows as they are appended: what
// failure texts and reports are composed in. The normal run never makes one.
class TextBuffer {
  public:
    TextBuffer() = default;
    explicit TextBuffer(Text text) { append(text); }
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    // Raise std::bad_alloc when memory runs out.
    TextBuffer& append(Text text);
    TextBuffer& append(char character) { return append(Text(&character, 1)); }

    [[nodiscard]] Text view() const noexcept { return {characters_, size_}; }

  private:
    char* characters_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace runtime
