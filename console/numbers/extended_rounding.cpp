#include "extended_rounding.h"

#include <algorithm>

namespace console {

// The last bit kept is the precision's lowest below the leading one, but
// never below 2^min_lsb_exponent. The bit below it is the guard bit; every bit
// further down, with the tail, is sticky. Up on a guard bit with anything
// sticky, or with an odd last bit (the tie goes to even).
Rounded round_to_precision(const Unrounded& value, int precision, int min_lsb_exponent) noexcept {
  const Uint128 wide = value.wide;
  const int leading_exponent = bit_width(wide) - 1 + value.exponent;
  int lsb_exponent = std::max(leading_exponent - (precision - 1), min_lsb_exponent);
  const int drop = lsb_exponent - value.exponent;  // low bits of `wide` that do not fit

  Uint128 significand = 0;
  if (drop <= 0) {
    // Exact: the whole of `wide` fits, at most `precision` bits after the shift.
    significand = wide << -drop;
  } else {
    const bool guard = drop - 1 < 128 && ((wide >> (drop - 1)) & 1U) != 0;
    const int below_guard = std::min(drop - 1, 128);
    const Uint128 below_mask = below_guard == 128 ? ~Uint128{0} : (Uint128{1} << below_guard) - 1;
    const bool sticky = value.inexact || (wide & below_mask) != 0;
    significand = drop >= 128 ? 0 : wide >> drop;
    if (guard && (sticky || (significand & 1U) != 0)) ++significand;
  }

  // Rounding up may carry into one bit more (reaching the next power of two);
  // a denormal reaching the top of its precision simply becomes normal.
  if ((significand >> precision) != 0) {
    significand >>= 1;
    ++lsb_exponent;
  }
  return {static_cast<std::uint64_t>(significand), lsb_exponent};
}

ExtendedRounding round_pack_to_extended(bool negative, const Unrounded& value) noexcept {
  constexpr int precision = 64;
  const Rounded rounded = round_to_precision(value, precision, Extended::denormal_scale);
  if (rounded.significand == 0) return {Extended::zero(negative), false};
  if ((rounded.significand & Extended::integer_bit) == 0) {
    // A denormal: its last bit is the denormals' own.
    return {{negative, 0, rounded.significand}, false};
  }
  const int biased = rounded.lsb_exponent + (precision - 1) + Extended::exponent_bias;
  if (biased >= Extended::max_biased_exponent) return {Extended::infinity(negative), true};
  return {{negative, static_cast<std::uint16_t>(biased), rounded.significand}, false};
}

}  // namespace console
