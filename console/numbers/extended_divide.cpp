// The quotient of two 64-bit integers as an extended value: the mean of a
// span, its sum by its length.

#include <bit>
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

// One 64-bit division gives the whole part of the quotient and its remainder;
// the quotient's bits after the point then come by long division, as many a
// step as the divisor's leading zeros leave room for in the shifted remainder
// (below the divisor, so below 2^(64 - room)), until 65 significant bits are
// known or the remainder is zero. A span's length (below 2^29) leaves room for
// 35 bits a step: at most three steps. A divisor of 2^63 or more leaves none
// and goes one bit a step.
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
  const int room = std::countl_zero(divisor);
  // `wide` has at most 64 bits before a step and gains at most 63.
  while (remainder != 0 && bit_width(wide) < quotient_bits) {
    if (room == 0) {
      // 2 * remainder may need 65 bits; the 65th is `carry`. The difference
      // with the divisor is below the divisor again, so it fits 64 bits.
      const bool carry = (remainder >> 63) != 0;
      remainder <<= 1;
      const bool bit = carry || remainder >= divisor;
      if (bit) remainder -= divisor;
      wide = (wide << 1) | Uint128{bit ? 1U : 0U};
      --exponent;
    } else {
      remainder <<= room;
      wide = (wide << room) | Uint128{remainder / divisor};
      remainder %= divisor;
      exponent -= room;
    }
  }
  return round_pack_to_extended(negative, {wide, exponent, remainder != 0}).value;
}

}  // namespace console
