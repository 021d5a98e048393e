#pragma once

// The text spanmean must print as the mean of its array, worked out exactly:
// the span from the first minimum to the first maximum (whichever comes
// first, both included), its sum as a whole number, the quotient sum / length
// rounded to nearest, ties to even, to a 64-bit significand (the extended
// division), that rounded again to a double (53 bits, ties to even), and the
// double written with two decimals by the fixed form's oracle (real_forms.h).
//
// Example: expected_span_mean_text({2000000000, 2000000000, -5}) == "1333333331.67"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extended.h"
#include "real_forms.h"
#include "uint128.h"

namespace exact {

// sum / length (length 1..2^32 - 1, |sum| below 2^63) rounded as the
// division in extended precision and the store into a double round it.
inline double expected_span_quotient(std::int64_t sum, std::uint32_t length) {
  using console::Uint128;
  if (sum == 0) return 0.0;
  const std::uint64_t magnitude = sum < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(sum)
                                          : static_cast<std::uint64_t>(sum);
  // quotient = floor(magnitude * 2^shift / length) with exactly 64 bits.
  int shift = 64 + bit_width(Uint128{length}) - bit_width(Uint128{magnitude});
  auto division = divide(Uint128{magnitude} << shift, length);
  if (bit_width(division.quotient) > 64) division = divide(Uint128{magnitude} << --shift, length);
  auto quotient = static_cast<std::uint64_t>(division.quotient);
  // Nearest, ties to even, at the 64th bit; a carry out makes 2^64 = 2^63 * 2.
  const std::uint64_t twice_remainder = std::uint64_t{2} * division.remainder;
  if (twice_remainder > length || (twice_remainder == length && (quotient & 1U) != 0)) {
    ++quotient;
    if (quotient == 0) {
      quotient = std::uint64_t{1} << 63;
      --shift;
    }
  }
  // Again at the 53rd bit: 11 bits dropped, nearest, ties to even.
  constexpr int dropped_bits = 11;
  constexpr std::uint64_t half = std::uint64_t{1} << (dropped_bits - 1);
  std::uint64_t kept = quotient >> dropped_bits;
  const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped_bits) - 1);
  if (rest > half || (rest == half && (kept & 1U) != 0)) ++kept;
  const double magnitude_value = std::ldexp(static_cast<double>(kept), dropped_bits - shift);
  return sum < 0 ? -magnitude_value : magnitude_value;
}

// A double's value as an extended real, exactly: m * 2^e with m in [0.5, 1)
// is (m * 2^64) * 2^(e - 64), a 64-bit significand with its top bit set.
inline console::Extended extended_of(double value) {
  const bool negative = std::signbit(value);
  if (value == 0) return {negative, 0, 0};
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return {negative,
          static_cast<std::uint16_t>(exponent - 64 + console::Extended::exponent_bias + 63),
          significand};
}

// The span of a nonempty array: from the first minimum to the first maximum,
// whichever comes first, both included.
struct Span {
  std::int64_t sum;
  std::uint32_t length;
};

inline Span first_extremes_span(const std::vector<std::int32_t>& elements) {
  std::size_t first_minimum = 0;
  std::size_t first_maximum = 0;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    if (elements[i] < elements[first_minimum]) first_minimum = i;
    if (elements[i] > elements[first_maximum]) first_maximum = i;
  }
  const std::size_t low = first_minimum < first_maximum ? first_minimum : first_maximum;
  const std::size_t high = first_minimum < first_maximum ? first_maximum : first_minimum;
  std::int64_t sum = 0;
  for (std::size_t i = low; i <= high; ++i) sum += elements[i];
  return {sum, static_cast<std::uint32_t>(high - low + 1)};
}

// The mean's text for a nonempty array.
inline std::string expected_span_mean_text(const std::vector<std::int32_t>& elements) {
  const Span span = first_extremes_span(elements);
  return expected_fixed_form(extended_of(expected_span_quotient(span.sum, span.length)), 2, 2);
}

}  // namespace exact
