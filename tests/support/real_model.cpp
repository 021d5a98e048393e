#include "real_model.h"

namespace exact {
namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Value of the lowest significand bit at a biased exponent (0 and 1 share it).
int lowest_bit_power(std::uint16_t biased_exponent) {
  constexpr int bias = 16383;
  constexpr int fraction_bits = 63;
  return (biased_exponent == 0 ? 1 : int{biased_exponent}) - bias - fraction_bits;
}

constexpr std::uint16_t largest_finite_exponent = 0x7FFE;

// (2m + 1) * 2^(p - 1): halfway between m * 2^p and (m + 1) * 2^p.
Scaled halfway_above(std::uint64_t significand, int power) {
  BigUint twice(significand);
  twice.shift_left(1);
  twice.add_small(1);
  return {twice, power - 1, 0};
}

}  // namespace

RealModel model_real(std::string_view token) {
  RealModel model;
  std::size_t i = 0;
  const std::size_t n = token.size();
  const auto fail = [&] {
    model.valid = false;
    model.partial_digits = model.digits;
    return model;
  };
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    model.negative = token[i] == '-';
    ++i;
    if (i == n) return fail();  // a sign with nothing after it
  }
  for (; i < n && is_digit(token[i]); ++i) model.digits += token[i];
  std::int64_t after_point = 0;
  if (i < n && token[i] == '.') {
    for (++i; i < n && is_digit(token[i]); ++i) {
      model.digits += token[i];
      ++after_point;
    }
  }
  std::int64_t exponent = 0;
  if (i < n && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-')) {
      exponent_negative = token[i] == '-';
      ++i;
    }
    if (i == n || !is_digit(token[i])) return fail();
    constexpr std::int64_t saturation = 1000000000000;  // far beyond every limit
    for (; i < n && is_digit(token[i]); ++i) {
      exponent = exponent * 10 + (token[i] - '0');
      if (exponent > saturation) exponent = saturation;
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (i != n) return fail();
  model.valid = true;
  model.adjusted_exponent = exponent - after_point;
  return model;
}

bool overflows(const Scaled& value) {
  const Scaled limit = halfway_above(~std::uint64_t{0}, lowest_bit_power(largest_finite_exponent));
  return compare(value, limit) >= 0;  // the tie goes to the even neighbour, 2^16384
}

bool is_nearest(const Scaled& value, ExtendedBits bits) {
  constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
  const std::uint16_t exponent = bits.biased_exponent;
  const std::uint64_t significand = bits.significand;
  // Canonical encodings only: a normal value has its integer bit, a denormal
  // (or zero) has not.
  if (exponent > largest_finite_exponent) return false;
  if ((exponent != 0) != ((significand & integer_bit) != 0)) return false;
  if (overflows(value)) return false;

  const int power = lowest_bit_power(exponent);
  const bool even = (significand & 1) == 0;
  const Scaled upper = halfway_above(significand, power);
  const int above = compare(value, upper);
  if (above > 0 || (above == 0 && !even)) return false;
  if (significand == 0) return true;  // zero: exact lies at or below the first halfway point

  // Halfway to the next value below: at the bottom of a binade (above the
  // denormals) the spacing below is half the spacing above.
  Scaled lower;
  if (significand == integer_bit && exponent > 1) {
    BigUint four(significand);
    four.shift_left(2);
    four.subtract(BigUint(1));
    lower = {four, power - 2, 0};
  } else {
    BigUint twice(significand);
    twice.shift_left(1);
    twice.subtract(BigUint(1));
    lower = {twice, power - 1, 0};
  }
  const int below = compare(value, lower);
  return below > 0 || (below == 0 && even);
}

}  // namespace exact
