#pragma once

// The texts the real writers must give, worked out from the exact decimal
// expansion (exact_decimal.h): the exponent layout with k digits, the default
// form and the fixed form. The first rounding keeps 18 or 19 digits, ties to
// even; the written digits then round half away from zero.
//
// Example: expected_default_form(Extended::from_double(1.5)) == " 1.50000000000000E+0000"
//          expected_fixed_form(Extended::from_double(-2.345), 2, 2) == "-2.35"  (-2.34499...)

#include <algorithm>
#include <cstddef>
#include <string>

#include "exact_decimal.h"
#include "extended.h"

namespace exact {

inline std::string four_digit_exponent(int exponent) {
  std::string text = std::to_string(exponent < 0 ? -exponent : exponent);
  text.insert(0, 4 - text.size(), '0');
  text.insert(text.begin(), exponent < 0 ? '-' : '+');
  return text;
}

inline std::string right_aligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The exponent layout of a finite value with k digits: the first rounding,
// then half away from zero at the k-th digit.
inline std::string expected_exponent_layout(const console::Extended& value, int k) {
  const std::string sign = value.negative ? "-" : " ";
  if (value.significand == 0) return sign + "0." + std::string(k - 1, '0') + "E+0000";
  const ExactDecimal first = first_rounding(value);
  int lead = first.leading_exponent();
  std::string mantissa = round_at(first, lead - k + 1, Tie::away_from_zero);
  if (static_cast<int>(mantissa.size()) > k) {  // 9.9|5 became 10.0
    mantissa.pop_back();
    ++lead;
  }
  return sign + mantissa.substr(0, 1) + "." + mantissa.substr(1) + "E" + four_digit_exponent(lead);
}

// The fixed text (no field) of a finite value below 2^120 with d decimals.
inline std::string expected_fixed_text(const console::Extended& value, int d) {
  const ExactDecimal expansion = exact_decimal(value);
  ExactDecimal first;
  if (expansion.is_zero() || expansion.leading_exponent() < 1) {
    first = {round_at(expansion, -17, Tie::to_even), -17};
  } else {
    first = first_rounding(value);
  }
  std::string units = round_at(first, -d, Tie::away_from_zero);
  if (static_cast<int>(units.size()) <= d) units.insert(0, d + 1 - units.size(), '0');
  const std::string integer_part = units.substr(0, units.size() - d);
  const std::string fraction = units.substr(units.size() - d);
  return (value.negative ? "-" : "") + integer_part + (d > 0 ? "." + fraction : "");
}

// An infinity or a NaN as the writers spell it.
inline std::string non_finite_text(const console::Extended& value) {
  if (value.classify() == console::RealClass::not_a_number) return "Nan";
  return value.negative ? "-Inf" : "+Inf";
}

// The default form: 23 characters, the exponent layout with 15 digits.
inline std::string expected_default_form(const console::Extended& value) {
  constexpr std::size_t width = 23;
  if (!value.is_finite()) return right_aligned(non_finite_text(value), width);
  return expected_exponent_layout(value, 15);
}

// The fixed form with `decimals` decimals in a field of `width` (both within
// the writer's limits, 0..20 and 0..128). From 2^120 on, the exponent layout
// with width - 8 digits (2 to 18) in a field wide enough for it.
inline std::string expected_fixed_form(const console::Extended& value, int width, int decimals) {
  if (!value.is_finite()) {
    return right_aligned(non_finite_text(value), static_cast<std::size_t>(width));
  }
  if (value.significand != 0 && exact::binary_exponent(value) >= 120) {
    const int digits = std::clamp(width - 8, 2, 18);
    return right_aligned(expected_exponent_layout(value, digits),
                         static_cast<std::size_t>(std::max(width, digits + 8)));
  }
  return right_aligned(expected_fixed_text(value, decimals), static_cast<std::size_t>(width));
}

}  // namespace exact
