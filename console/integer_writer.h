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

// Writes the integer form at `out`, which has room for max_integer_length
// bytes, and returns the end of what it wrote.
char* write_integer_form(char* out, std::int64_t value) noexcept;

}  // namespace console
