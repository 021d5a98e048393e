#pragma once

// The integer form: "-" for a negative value, then the decimal digits of the
// magnitude without leading zeros; zero is "0". No "+", no blanks.
// Example: integer_form(-9223372036854775807 - 1).view() == "-9223372036854775808"

#include <cstddef>
#include <cstdint>

#include "byte_order.h"
#include "compiler_marks.h"
#include "number_text.h"

namespace console {

// The most digits of a magnitude written here: 10^19 - 1, above 2^63.
constexpr std::size_t max_magnitude_length = 19;
// The longest integer form: "-" and the 19 digits of 2^63.
constexpr std::size_t max_integer_length = 1 + max_magnitude_length;

NumberText integer_form(std::int64_t value) noexcept;

// The decimal digits of a magnitude below 10^19, without leading zeros (zero
// is "0"), at `out`, which has room for max_magnitude_length bytes; returns
// their end.
char* write_magnitude(char* out, std::uint64_t magnitude) noexcept;

// Writes the integer form at `out`, which has room for max_integer_length
// bytes, and returns the end of what it wrote. The short magnitudes of echoed
// elements are written here, in line.
ALWAYS_INLINE inline char* write_integer_form(char* out, std::int64_t value) noexcept {
  // The magnitude is taken in unsigned arithmetic, where 0 - 2^63 is 2^63
  // again, so the most negative value needs no special case.
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  if (magnitude >= 1000) return write_magnitude(out, magnitude);
  // All three digits go into one word, the first digit in its lowest byte,
  // and the leading zeros are shifted out: no branch on the length, which
  // varies from one value to the next. The word is stored lowest byte first,
  // its bytes past the form too.
  // Chosen over std::to_chars for speed on the echo path (number_reading_bench,
  // console_echo_line, times it).
  const auto short_magnitude = static_cast<std::uint32_t>(magnitude);
  const std::uint32_t rest = short_magnitude % 100;
  const std::uint32_t digits =
      0x303030U + short_magnitude / 100 + ((rest / 10) << 8) + ((rest % 10) << 16);
  const std::size_t length =
      1 + std::size_t{short_magnitude >= 10} + std::size_t{short_magnitude >= 100};
  const std::uint32_t form = digits >> (8 * (3 - length));
  little_endian_store(out, form);
  return out + length;
}

}  // namespace console
