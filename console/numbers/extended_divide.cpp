// The quotient of two 64-bit integers as an extended value: the mean of a
// span, its sum by its length.

#include <cstdint>

#include "extended.h"
#include "extended_rounding.h"

namespace console {
namespace {

// A guard bit beyond the 64 kept: with the remainder as sticky bit, enough to
// round once, correctly.
constexpr int quotient_bits = 65;

constexpr std::uint16_t indefinite_exponent = Extended::max_biased_exponent;
constexpr std::uint64_t indefinite_significand = Extended::integer_bit | (std::uint64_t{1} << 62);

}  // namespace

// One 64-bit division gives the whole part of the quotient and its
// remainder; the quotient's bits after the point then come one at a time by
// long division (shift the remainder, subtract the divisor where it fits)
// until 65 significant bits are known or the remainder is zero. That is at
// most 65 steps once the first one is found, and the leading zeros of a
// quotient below 1 before it, 64 at most.
Extended divide(std::int64_t dividend, std::uint64_t divisor) noexcept {
  const bool negative = dividend < 0;
  if (divisor == 0) {
    if (dividend == 0) return {true, indefinite_exponent, indefinite_significand};
    return Extended::infinity(negative);
  }
  if (dividend == 0) return Extended::zero(false);

  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(dividend) : static_cast<std::uint64_t>(dividend);
  Uint128 wide = magnitude / divisor;
  std::uint64_t remainder = magnitude % divisor;
  int exponent = 0;
  while (remainder != 0 && bit_width(wide) < quotient_bits) {
    // 2 * remainder may need 65 bits; the 65th is `carry`. The difference
    // with the divisor is below the divisor again, so it fits 64 bits.
    const bool carry = (remainder >> 63) != 0;
    remainder <<= 1;
    const bool bit = carry || remainder >= divisor;
    if (bit) remainder -= divisor;
    wide = (wide << 1) | Uint128{bit ? 1U : 0U};
    --exponent;
  }
  return round_pack_to_extended(negative, {wide, exponent, remainder != 0}).value;
}

}  // namespace console
