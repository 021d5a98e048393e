#include "real_store.h"

#include <bit>
#include <cstdint>

#include "double_format.h"
#include "extended_rounding.h"

namespace console {
namespace {

// A double's parts: double_format.h.
using double_format::fraction_bits;
using double_format::fraction_mask;
// The top of an extended NaN's payload, below J, lands in the double's fraction.
constexpr int payload_shift = Extended::significand_top_bit - fraction_bits;

double double_of(bool negative, std::uint64_t biased, std::uint64_t fraction) noexcept {
  return std::bit_cast<double>((std::uint64_t{negative} << double_format::sign_shift) |
                               (biased << fraction_bits) | fraction);
}

double not_a_number(const Extended& value) noexcept {
  if ((value.significand & Extended::integer_bit) == 0)
    return double_of(true, double_format::max_biased, double_format::quiet_bit);
  return double_of(
      value.negative, double_format::max_biased,
      double_format::quiet_bit | ((value.significand >> payload_shift) & fraction_mask));
}

}  // namespace

DoubleStore store_double(const Extended& value) noexcept {
  switch (value.classify()) {
    case RealClass::zero: return {double_of(value.negative, 0, 0), false};
    case RealClass::infinity:
      return {double_of(value.negative, double_format::max_biased, 0), false};
    case RealClass::not_a_number: return {not_a_number(value), false};
    case RealClass::denormal:
    case RealClass::normal: break;
  }
  const Rounded rounded =
      round_to_precision({value.significand, value.lsb_exponent(), false}, double_format::precision,
                         double_format::denormal_scale);
  if ((rounded.significand >> fraction_bits) == 0) {
    // Zero or a denormal: its last bit is 2^-1074.
    return {double_of(value.negative, 0, rounded.significand), false};
  }
  const int biased = rounded.lsb_exponent + fraction_bits + double_format::bias;
  if (biased >= static_cast<int>(double_format::max_biased)) {
    return {double_of(value.negative, double_format::max_biased, 0), true};
  }
  return {double_of(value.negative, static_cast<std::uint64_t>(biased),
                    rounded.significand & fraction_mask),
          false};
}

// Rounded at the units (last bit 2^0), a value of 2^64 or more keeps a later
// last bit and is out of range at once; below, the 64-bit magnitude is
// checked against the range [-2^63, 2^63).
CompStore store_comp(const Extended& value) noexcept {
  constexpr int precision = 64;
  constexpr std::uint64_t two_to_63 = std::uint64_t{1} << 63;
  if (!value.is_finite()) return {0, true};
  if (value.classify() == RealClass::zero) return {0, false};
  const Rounded rounded =
      round_to_precision({value.significand, value.lsb_exponent(), false}, precision, 0);
  const std::uint64_t magnitude = rounded.significand;
  if (rounded.lsb_exponent > 0) return {0, true};
  if (value.negative ? magnitude > two_to_63 : magnitude >= two_to_63) return {0, true};
  return {value.negative ? static_cast<std::int64_t>(0 - magnitude)
                         : static_cast<std::int64_t>(magnitude),
          false};
}

}  // namespace console
