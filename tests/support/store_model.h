#pragma once

// What the stores of an 80-bit real into a double and into a 64-bit integer
// must give, recomputed with whole-number arithmetic on the value's
// significand and exponent, ties to even: the oracle of real_store.h.
//
// Example: expected_comp(Extended::from_double(2.5)) == {2, false}

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "exact_decimal.h"
#include "extended.h"
#include "uint128.h"

namespace exact {

using console::Uint128;

// m * 2^e (m < 2^64) rounded to a multiple of 2^lsb, ties to even: the number
// of such multiples. Used only where that number fits 128 bits.
inline Uint128 round_to_multiple(std::uint64_t m, int e, int lsb) {
  if (lsb <= e) return Uint128{m} << (e - lsb);
  const int dropped = lsb - e;
  // Below a quarter of the multiple: rounds to zero.
  if (dropped > 65) return 0;
  Uint128 count = Uint128{m} >> dropped;
  const Uint128 rest = Uint128{m} - (count << dropped);
  const Uint128 half = Uint128{1} << (dropped - 1);
  if (rest > half || (rest == half && (count & 1U) != 0)) ++count;
  return count;
}

struct DoubleResult {
  double value;
  bool overflow;  // a finite value that rounds to 2^1024 or beyond
};

// A double: 53 significant bits, its lowest bit never below 2^-1074, and
// nothing at or above 2^1024. Infinities and NaNs pass as they are.
inline DoubleResult expected_double(const console::Extended& extended) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  switch (extended.classify()) {
    case console::RealClass::infinity: return {extended.negative ? -infinity : infinity, false};
    case console::RealClass::not_a_number: return {std::numeric_limits<double>::quiet_NaN(), false};
    default: break;
  }
  const double sign = extended.negative ? -1.0 : 1.0;
  if (extended.significand == 0) return {sign * 0.0, false};
  const int power = lowest_bit_power(extended);
  const int leading = static_cast<int>(std::bit_width(extended.significand)) - 1 + power;
  const int lsb = std::max(leading - 52, -1074);
  const Uint128 count = round_to_multiple(extended.significand, power, lsb);
  if (count != 0 && bit_width(count) - 1 + lsb >= 1024) {
    return {sign * std::numeric_limits<double>::infinity(), true};
  }
  return {sign * std::ldexp(static_cast<double>(static_cast<std::uint64_t>(count)), lsb), false};
}

struct CompResult {
  std::int64_t value;  // 0 when invalid
  bool invalid;        // an infinity, a NaN, or a rounded value outside [-2^63, 2^63)
};

// A 64-bit integer: the value rounded to a whole number, ties to even.
inline CompResult expected_comp(const console::Extended& extended) {
  if (!extended.is_finite()) return {0, true};
  if (extended.significand == 0) return {0, false};
  const int power = lowest_bit_power(extended);
  if (static_cast<int>(std::bit_width(extended.significand)) - 1 + power >= 64) return {0, true};
  const Uint128 magnitude = round_to_multiple(extended.significand, power, 0);
  const Uint128 limit = Uint128{1} << 63;
  if (extended.negative ? magnitude > limit : magnitude >= limit) return {0, true};
  const auto bits = static_cast<std::uint64_t>(magnitude);
  return {extended.negative ? static_cast<std::int64_t>(0 - bits) : static_cast<std::int64_t>(bits),
          false};
}

}  // namespace exact
