/*
 * Turns integers into decimal text, with std::to_chars producing the digits of magnitudes from
 * 1000 up.
 */
#include "integer_writer.h"

#include <charconv>

namespace console {

char* write_magnitude(char* out, std::uint64_t magnitude) noexcept {
  return std::to_chars(out, out + max_magnitude_length, magnitude).ptr;
}

NumberText integer_form(std::int64_t value) noexcept {
  NumberText text;
  // Even "7" stores four bytes here, so the bytes past length are not untouched.
  text.length =
      static_cast<std::size_t>(write_integer_form(text.bytes.data(), value) - text.bytes.data());
  return text;
}

}  // namespace console
