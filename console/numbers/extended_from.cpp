// The exact conversions into the extended format: a 64-bit integer or a double
// is moved into the 64-bit significand, its leading one at the top.

#include <bit>
#include <cstdint>

#include "extended.h"

namespace console {
namespace {

constexpr int significand_top_bit = 63;

// magnitude * 2^lsb_exponent with a nonzero magnitude, normalized.
Extended normalized(bool negative, std::uint64_t magnitude, int lsb_exponent) noexcept {
  const int shift = std::countl_zero(magnitude);
  const int biased = lsb_exponent - shift + significand_top_bit + Extended::exponent_bias;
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

// A double: sign, 11 bits of biased exponent (bias 1023), 52 bits of
// fraction; its denormals (biased exponent 0) have the last bit 2^-1074, far
// inside the extended format's normal range.
Extended Extended::from_double(double value) noexcept {
  constexpr int fraction_bits = 52;
  constexpr int double_bias = 1023;
  constexpr std::uint64_t double_max_biased = 0x7FF;
  constexpr int double_denormal_scale = 1 - double_bias - fraction_bits;
  constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
  constexpr int fraction_shift = significand_top_bit - fraction_bits;
  constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t biased = (bits >> fraction_bits) & double_max_biased;
  const std::uint64_t fraction = bits & fraction_mask;

  if (biased == double_max_biased) {
    if (fraction == 0) return infinity(negative);
    return {negative, max_biased_exponent, integer_bit | quiet_bit | (fraction << fraction_shift)};
  }
  if (biased == 0) {
    if (fraction == 0) return zero(negative);
    return normalized(negative, fraction, double_denormal_scale);
  }
  return {negative,
          static_cast<std::uint16_t>(static_cast<int>(biased) - double_bias + exponent_bias),
          integer_bit | (fraction << fraction_shift)};
}

}  // namespace console
