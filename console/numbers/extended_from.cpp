// The exact conversions into the extended format: a 64-bit integer or a double
// is moved into the 64-bit significand, its leading one at the top.

#include <bit>
#include <cstdint>

#include "double_format.h"
#include "extended.h"

namespace console {
namespace {

// magnitude * 2^lsb_exponent with a nonzero magnitude, normalized.
Extended normalized(bool negative, std::uint64_t magnitude, int lsb_exponent) noexcept {
  const int shift = std::countl_zero(magnitude);
  const int biased = lsb_exponent - shift + Extended::significand_top_bit + Extended::exponent_bias;
  return {negative, static_cast<std::uint16_t>(biased), magnitude << shift};
}

}  // namespace

Extended Extended::from_int64(std::int64_t value) noexcept {
  if (value == 0) return zero(false);
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return normalized(negative, magnitude, 0);
}

// A double (double_format.h): its denormals have the last bit 2^-1074, far
// inside the extended format's normal range.
Extended Extended::from_double(double value) noexcept {
  namespace binary64 = double_format;
  constexpr int fraction_shift = significand_top_bit - binary64::fraction_bits;
  // The extended NaN's quiet bit, just below J.
  constexpr std::uint64_t quiet_bit = integer_bit >> 1;

  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> binary64::sign_shift) != 0;
  const std::uint64_t biased = (bits >> binary64::fraction_bits) & binary64::max_biased;
  const std::uint64_t fraction = bits & binary64::fraction_mask;

  if (biased == binary64::max_biased) {
    if (fraction == 0) return infinity(negative);
    return {negative, max_biased_exponent, integer_bit | quiet_bit | (fraction << fraction_shift)};
  }
  if (biased == 0) {
    if (fraction == 0) return zero(negative);
    return normalized(negative, fraction, binary64::denormal_scale);
  }
  return {negative,
          static_cast<std::uint16_t>(static_cast<int>(biased) - binary64::bias + exponent_bias),
          integer_bit | (fraction << fraction_shift)};
}

}  // namespace console
