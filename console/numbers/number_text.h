#pragma once

// A number written as text, in a fixed buffer: the writers never allocate.

#include <array>
#include <cstddef>
#include <string_view>

namespace console {

struct NumberText {
  static constexpr std::size_t capacity = 128;
  std::array<char, capacity> bytes;  // only the first `length` are meaningful
  std::size_t length = 0;

  std::string_view view() const noexcept { return {bytes.data(), length}; }
  void append(char ch) noexcept { bytes[length++] = ch; }
};

}  // namespace console
