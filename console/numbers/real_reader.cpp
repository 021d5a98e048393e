#include "real_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "bignum.h"
#include "extended.h"
#include "extended_rounding.h"
#include "real_token.h"
#include "token_limits.h"

namespace console {

namespace {

// Adjusted exponents (written exponent minus digits after the point) at or
// beyond these bounds decide the result without looking at the digits.
constexpr std::int64_t infinite_adjusted_exponent = 5120;
constexpr std::int64_t zero_adjusted_exponent = -5120;

// With d significant digits and adjusted exponent q, 10^(d+q-1) <= value < 10^(d+q).
//   d + q >= 4934: value >= 10^4933, beyond the largest extended value
//                  (about 1.18973e4932) even after rounding, so overflow;
//   d + q <= -4951: value < 10^-4951, below half the smallest denormal
//                  (2^-16446, about 1.8225e-4951), so it rounds to zero.
// Inside these bounds the widest number formed is 5^5015 * 2^66 (about 11700
// bits), far below Bignum::capacity_bits.
constexpr int overflow_magnitude = 4934;
constexpr int zero_magnitude = -4951;

// The quotient of the division path carries the 64 significand bits, at least
// one guard bit, and the remainder as sticky information.
constexpr int quotient_bits = 65;

RealReading signed_zero(bool negative) noexcept {
  return {Extended::zero(negative), RealStatus::ok};
}

RealReading signed_infinity(bool negative, RealStatus status) noexcept {
  return {Extended::infinity(negative), status};
}

// The significant digits of a mantissa: leading and trailing zeros removed,
// the trailing ones moved into the exponent. At most real_token_limit digits.
struct Mantissa {
  std::array<char, real_token_limit> digits{};
  int count = 0;
  std::int64_t exponent = 0;  // value = digits * 10^exponent
};

Mantissa significant_digits(std::string_view integer_digits, std::string_view fraction_digits,
                            std::int64_t adjusted_exponent) noexcept {
  Mantissa mantissa;
  mantissa.exponent = adjusted_exponent;
  for (const std::string_view part : {integer_digits, fraction_digits}) {
    for (const char ch : part) {
      if (mantissa.count == 0 && ch == '0') continue;
      mantissa.digits[static_cast<std::size_t>(mantissa.count++)] = ch;
    }
  }
  while (mantissa.count > 0 &&
         mantissa.digits[static_cast<std::size_t>(mantissa.count - 1)] == '0') {
    --mantissa.count;
    ++mantissa.exponent;
  }
  return mantissa;
}

Bignum to_bignum(const Mantissa& mantissa) noexcept {
  Bignum number;
  int at = 0;
  // Nine digits at a time: 10^9 and any nine-digit chunk fit 32 bits.
  while (at < mantissa.count) {
    const int take = std::min(9, mantissa.count - at);
    std::uint32_t chunk = 0;
    for (int i = 0; i < take; ++i) {
      chunk =
          chunk * 10 +
          static_cast<std::uint32_t>(
              mantissa.digits[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)] - '0');
    }
    number.multiply_pow10(take);
    number.add_small(chunk);
    at += take;
  }
  return number;
}

// Rounds value = (wide + tail) * 2^exponent, with 0 <= tail < 1 and tail > 0
// exactly when `inexact`, to the nearest extended value, ties to even; below
// the smallest normal value once, at the denormals' last bit.
RealReading round_to_extended(bool negative, Uint128 wide, int exponent, bool inexact) noexcept {
  const ExtendedRounding rounded = round_pack_to_extended(negative, {wide, exponent, inexact});
  return {rounded.value, rounded.overflow ? RealStatus::overflow : RealStatus::ok};
}

// 10^n = 5^n * 2^n: the power of two goes straight into the binary exponent,
// so only 5^n is multiplied out, a number a third shorter than 10^n.
//
// value = mantissa * 5^e * 2^e with e = exponent >= 0: the product with 5^e is
// formed exactly and its leading 66 bits rounded, the rest acting as sticky bits.
RealReading scale_up(bool negative, const Mantissa& mantissa) noexcept {
  const int exponent = static_cast<int>(mantissa.exponent);
  Bignum number = to_bignum(mantissa);
  number.multiply_pow5(exponent);
  constexpr int kept_bits = 66;
  const int low = std::max(number.bit_length() - kept_bits, 0);
  const Uint128 wide = (Uint128{number.bits(low + 2, 64)} << 2) | number.bits(low, 2);
  return round_to_extended(negative, wide, low + exponent, number.any_bit_below(low));
}

// value = mantissa / (5^k * 2^k) with k = -exponent > 0. The numerator is
// scaled by 2^shift (or the divisor by 2^-shift) so that it has quotient_bits +
// bit_length(divisor) bits; the quotient then lies strictly between 2^64 and
// 2^66, and the remainder tells whether anything is left.
RealReading scale_down(bool negative, const Mantissa& mantissa) noexcept {
  const int k = static_cast<int>(-mantissa.exponent);
  Bignum numerator = to_bignum(mantissa);
  Bignum divisor(1);
  divisor.multiply_pow5(k);
  const int shift = quotient_bits + divisor.bit_length() - numerator.bit_length();
  if (shift >= 0) {
    numerator.shift_left(shift);
  } else {
    divisor.shift_left(-shift);
  }
  const Uint128 quotient = divide_small_quotient(numerator, divisor);
  return round_to_extended(negative, quotient, -shift - k, !numerator.is_zero());
}

RealReading decimal_to_extended(bool negative, std::string_view integer_digits,
                                std::string_view fraction_digits,
                                std::int64_t adjusted_exponent) noexcept {
  const Mantissa mantissa = significant_digits(integer_digits, fraction_digits, adjusted_exponent);
  // No non-zero digit: zero whatever the exponent, so "0e6000" is no infinity.
  if (mantissa.count == 0) return signed_zero(negative);
  if (adjusted_exponent >= infinite_adjusted_exponent)
    return signed_infinity(negative, RealStatus::ok);
  if (adjusted_exponent <= zero_adjusted_exponent) return signed_zero(negative);

  // The exponent is within a few thousand here, so the sums fit easily.
  const std::int64_t magnitude = mantissa.count + mantissa.exponent;
  if (magnitude >= overflow_magnitude) return signed_infinity(negative, RealStatus::overflow);
  if (magnitude <= zero_magnitude) return signed_zero(negative);
  return mantissa.exponent >= 0 ? scale_up(negative, mantissa) : scale_down(negative, mantissa);
}

}  // namespace

RealReading read_real(std::string_view token) noexcept {
  if (token.size() > real_token_limit) return {Extended::zero(false), RealStatus::invalid};
  const RealToken parts = scan_real_token(token);
  if (!parts.valid) {
    // The digits met before the offending character, as one whole number.
    const RealReading partial =
        decimal_to_extended(false, parts.integer_digits, parts.fraction_digits, 0);
    return {partial.value, RealStatus::invalid};
  }
  const auto fraction_count = static_cast<std::int64_t>(parts.fraction_digits.size());
  return decimal_to_extended(parts.negative, parts.integer_digits, parts.fraction_digits,
                             parts.exponent - fraction_count);
}

}  // namespace console
