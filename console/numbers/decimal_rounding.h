#pragma once

// The first rounding of a real before it is written: the exact magnitude of an
// 80-bit extended value rounded to a short decimal, to nearest, ties to even.
// The writers then round that decimal again, half away from zero, to the
// digits they write (drop_digits_half_up).
//
// Example: round_to_kept_digits(read_real("0.1").value)
//          == RoundedDecimal{1000000000000000000, -19}  // 19 digits: e = -4, D = -1
//          round_for_fixed_form(Extended::from_double(2.675))  // the double just below 2.675
//          == RoundedDecimal{267499999999999982, -17}

#include <cstdint>

#include "extended.h"

namespace console {

// The value digits * 10^exponent.
struct RoundedDecimal {
  std::uint64_t digits = 0;
  int exponent = 0;

  friend bool operator==(const RoundedDecimal&, const RoundedDecimal&) = default;
};

// The magnitude of a finite value (its sign bit is ignored) rounded to 18
// significant digits, or to 19 when floor(e * 19728 / 65536) == D - 1 and
// v < 1.6 * 10^D, with v the magnitude, e = floor(log2 v), D = floor(log10 v).
// The result always has exactly that many digits: a rounding that carries
// (9.99...9|5 -> 10.0...0) comes back as 10...0 with the exponent one higher.
// Zero gives {0, 0}. Denormals are taken at their exact value, like any other.
// Example: 1000000000000000001 (19 digits kept) -> {1000000000000000001, 0};
//          1234567890123456789 (18 digits kept) -> {123456789012345679, 1}
RoundedDecimal round_to_kept_digits(const Extended& value) noexcept;

// The first rounding of the fixed form: a magnitude below 10 rounded to 17
// decimals, giving {round(v * 10^17), -17} (digits may be 0, or 10^18 when
// 9.99... carries into 10); a magnitude of 10 or more as round_to_kept_digits.
// Example: 0.004 -> {400000000000000, -17}   (0.004 rounded at 1e-17)
RoundedDecimal round_for_fixed_form(const Extended& value) noexcept;

// Drops the last `count` decimal digits of `digits`, rounding half away from
// zero on the first dropped digit. A count of 0 or less changes nothing.
// Example: drop_digits_half_up(1234567, 2) == 12346; drop_digits_half_up(5, 1) == 1
std::uint64_t drop_digits_half_up(std::uint64_t digits, int count) noexcept;

// The number of decimal digits of `value`; 1 for zero.
// Example: decimal_digit_count(100) == 3
int decimal_digit_count(std::uint64_t value) noexcept;

// floor(log2 v) of a finite nonzero magnitude, denormals included.
// Example: binary_exponent(Extended::from_int64(10)) == 3
int binary_exponent(const Extended& value) noexcept;

}  // namespace console
