#pragma once

// The integer form: "-" for a negative value, then the decimal digits of the
// magnitude without leading zeros; zero is "0". No "+", no blanks.
// Example: integer_form(-9223372036854775807 - 1).view() == "-9223372036854775808"

#include <cstddef>
#include <cstdint>

#include "number_text.h"

namespace console {

// The longest integer form: "-" and the 19 digits of 2^63.
constexpr std::size_t max_integer_length = 20;

NumberText integer_form(std::int64_t value) noexcept;

// The digits of a magnitude of 1000 or more at `out`; returns their end.
char* write_long_magnitude(char* out, std::uint64_t magnitude) noexcept;

// Writes the integer form at `out`, which has room for max_integer_length
// bytes, and returns the end of what it wrote. The short magnitudes of echoed
// elements are written here, in line.
[[gnu::always_inline]] inline char* write_integer_form(char* out, std::int64_t value) noexcept {
  // The magnitude is taken in unsigned arithmetic, where 0 - 2^63 is 2^63
  // again, so the most negative value needs no special case.
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  if (magnitude >= 1000) return write_long_magnitude(out, magnitude);
  const auto digit = [](std::uint64_t d) { return static_cast<char>('0' + d); };
  if (magnitude >= 100) {
    *out++ = digit(magnitude / 100);
    magnitude %= 100;
    *out++ = digit(magnitude / 10);
  } else if (magnitude >= 10) {
    *out++ = digit(magnitude / 10);
  }
  *out++ = digit(magnitude % 10);
  return out;
}

}  // namespace console
