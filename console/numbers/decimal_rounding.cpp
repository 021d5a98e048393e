#include "decimal_rounding.h"

#include <bit>

#include "bignum.h"

namespace console {
namespace {

constexpr int kept_digits = 18;
constexpr int kept_digits_near_power_of_ten = 19;
constexpr int fixed_form_decimals = 17;
// 19728 / 65536 is a little below log10(2); the 19-digit rule is stated with it.
constexpr int log10_of_2_numerator = 19728;
constexpr int log10_of_2_shift = 16;
// The 19-digit rule also asks for v < 1.6 * 10^D, that is 5 * v < 8 * 10^D.
constexpr std::uint32_t one_point_six_numerator = 8;
constexpr std::uint32_t one_point_six_denominator = 5;
// 2^64 - 1 has 20 decimal digits.
constexpr int max_uint64_digits = 20;
constexpr std::uint64_t ten_to_the_18 = 1000000000000000000ULL;

// A finite magnitude as significand * 2^scale. Normals and denormals alike:
// a denormal's scale is that of the smallest normal exponent.
struct BinaryMagnitude {
  std::uint64_t significand = 0;
  int scale = 0;
};

BinaryMagnitude binary_magnitude(const Extended& value) noexcept {
  if (value.biased_exponent == 0) return {value.significand, Extended::denormal_scale};
  return {value.significand,
          int{value.biased_exponent} - Extended::exponent_bias - Extended::significand_top_bit};
}

std::uint64_t power_of_ten(int exponent) noexcept {
  std::uint64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// Sets numerator / denominator = significand * 2^scale * 10^decimal_shift.
void form_fraction(const BinaryMagnitude& magnitude, int decimal_shift, Bignum& numerator,
                   Bignum& denominator) noexcept {
  numerator = Bignum(magnitude.significand);
  denominator = Bignum(1);
  if (magnitude.scale >= 0) {
    numerator.shift_left(magnitude.scale);
  } else {
    denominator.shift_left(-magnitude.scale);
  }
  if (decimal_shift >= 0) {
    numerator.multiply_pow10(decimal_shift);
  } else {
    denominator.multiply_pow10(-decimal_shift);
  }
}

// Rounds a truncated quotient to nearest, ties to even, from its remainder:
// up when 2 * remainder > denominator, or == with an odd quotient. The
// remainder is used up.
Uint128 round_half_even(Uint128 quotient, Bignum& remainder, const Bignum& denominator) noexcept {
  remainder.shift_left(1);
  const int against_half = compare(remainder, denominator);
  if (against_half > 0 || (against_half == 0 && (quotient & 1U) != 0)) ++quotient;
  return quotient;
}

}  // namespace

int binary_exponent(const Extended& value) noexcept {
  const BinaryMagnitude magnitude = binary_magnitude(value);
  return Extended::significand_top_bit - std::countl_zero(magnitude.significand) + magnitude.scale;
}

int decimal_digit_count(std::uint64_t value) noexcept {
  int count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

std::uint64_t drop_digits_half_up(std::uint64_t digits, int count) noexcept {
  if (count <= 0) return digits;
  // A 64-bit number has at most 20 digits, so from 21 dropped digits on the
  // first dropped digit is a leading 0 and the result is 0.
  if (count > max_uint64_digits) return 0;
  for (int i = 1; i < count; ++i) digits /= 10;
  const std::uint64_t first_dropped = digits % 10;
  return digits / 10 + (first_dropped >= 5 ? 1 : 0);
}

// Why it is exact: v = m * 2^q is held as the fraction numerator / denominator
// of two big integers scaled by 10^-D, so that 1 <= fraction < 10 decides D
// with no floating-point estimate left in it; the kept digits are then one
// integer division of fraction * 10^(p - 1), and the remainder decides the
// rounding, a tie being an exactly zero difference from one half.
RoundedDecimal round_to_kept_digits(const Extended& value) noexcept {
  const BinaryMagnitude magnitude = binary_magnitude(value);
  if (magnitude.significand == 0) return {};
  const int e = binary_exponent(value);

  // First guess of D = floor(log10 v) from e; it is at most one off either way
  // (log10 v lies in [e log10 2, (e + 1) log10 2)), and the loops below put it
  // right by comparing with the power of ten itself.
  int d = (e * log10_of_2_numerator) >> log10_of_2_shift;  // floors negative e too
  Bignum numerator;
  Bignum denominator;
  form_fraction(magnitude, -d, numerator, denominator);
  while (compare(numerator, denominator) < 0) {
    numerator.multiply_small(10);
    --d;
  }
  for (;;) {
    Bignum ten_denominators = denominator;
    ten_denominators.multiply_small(10);
    if (compare(numerator, ten_denominators) < 0) break;
    denominator = ten_denominators;
    ++d;
  }

  // The 19-digit rule: floor(e * 19728 / 65536) == D - 1 and v < 1.6 * 10^D,
  // the latter as 5 * fraction < 8.
  int digits_kept = kept_digits;
  if (((e * log10_of_2_numerator) >> log10_of_2_shift) == d - 1) {
    Bignum five_numerators = numerator;
    five_numerators.multiply_small(one_point_six_denominator);
    Bignum eight_denominators = denominator;
    eight_denominators.multiply_small(one_point_six_numerator);
    if (compare(five_numerators, eight_denominators) < 0) {
      digits_kept = kept_digits_near_power_of_ten;
    }
  }

  // fraction * 10^(p - 1) lies in [10^(p - 1), 10^p): below 2^64 for p <= 19.
  numerator.multiply_pow10(digits_kept - 1);
  const Uint128 truncated = divide_small_quotient(numerator, denominator);
  auto digits = static_cast<std::uint64_t>(round_half_even(truncated, numerator, denominator));
  int exponent = d - (digits_kept - 1);
  if (digits == power_of_ten(digits_kept)) {
    digits /= 10;
    ++exponent;
  }
  return {digits, exponent};
}

RoundedDecimal round_for_fixed_form(const Extended& value) noexcept {
  const BinaryMagnitude magnitude = binary_magnitude(value);
  if (magnitude.significand == 0) return {};
  // Only e <= 3 can be below 10 (2^4 = 16); a larger value skips the division.
  constexpr int largest_exponent_below_ten = 3;
  if (binary_exponent(value) <= largest_exponent_below_ten) {
    Bignum numerator;
    Bignum denominator;
    form_fraction(magnitude, fixed_form_decimals, numerator, denominator);
    // v < 10 exactly when floor(v * 10^17) < 10^18.
    const Uint128 truncated = divide_small_quotient(numerator, denominator);
    if (truncated < ten_to_the_18) {
      const auto digits =
          static_cast<std::uint64_t>(round_half_even(truncated, numerator, denominator));
      return {digits, -fixed_form_decimals};
    }
  }
  return round_to_kept_digits(value);
}

}  // namespace console
