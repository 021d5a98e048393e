#pragma once

// The exact decimal expansion of an 80-bit extended value and decimal
// rounding on its digit strings, for the oracles of the writers and the
// rounding. The expansion is computed with the oracles' own big numbers
// (exact_number.h), nothing of the console library but the value's layout.
//
// Example: exact_decimal(Extended::from_double(0.375)) == ExactDecimal{"375", -3}

#include <cstdint>
#include <string>

#include "exact_number.h"
#include "extended.h"

namespace exact {

// The value digits * 10^exponent; digits has no leading zeros ("0" for zero)
// and, as exact_decimal makes it, no trailing zeros either.
struct ExactDecimal {
  std::string digits = "0";
  int exponent = 0;

  bool is_zero() const { return digits == "0"; }
  // floor(log10 value) of a nonzero value.
  int leading_exponent() const { return static_cast<int>(digits.size()) - 1 + exponent; }
};

inline std::string strip_leading_zeros(const std::string& digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// The power of two of the value's lowest significand bit.
inline int lowest_bit_power(const console::Extended& value) {
  return value.biased_exponent == 0
             ? console::Extended::denormal_scale
             : int{value.biased_exponent} - console::Extended::exponent_bias - 63;
}

// The magnitude m * 2^q as a Scaled number.
inline Scaled magnitude(const console::Extended& value) {
  return {BigUint(value.significand), lowest_bit_power(value), 0};
}

// m * 2^q exactly: for q >= 0 the integer m * 2^q, for q < 0 the integer
// m * 5^-q with decimal exponent q (m * 2^q = m * 5^-q * 10^q).
//
// The smallest values have thousands of digits; the oracles ask for several
// layouts of one value in a row, so the last expansion is kept.
inline ExactDecimal exact_decimal(const console::Extended& value) {
  struct Kept {
    std::uint16_t biased_exponent = 0;
    std::uint64_t significand = 0;
    ExactDecimal expansion;
  };
  thread_local Kept kept;  // the expansion of 0 to start with
  if (value.biased_exponent == kept.biased_exponent && value.significand == kept.significand) {
    return kept.expansion;
  }
  const int scale = lowest_bit_power(value);
  BigUint number(value.significand);
  if (scale >= 0) {
    number.shift_left(scale);
  } else {
    number.multiply_pow5(-scale);
  }
  ExactDecimal result;
  result.digits = number.to_decimal();
  result.exponent = result.is_zero() ? 0 : (scale >= 0 ? 0 : scale);
  while (result.digits.size() > 1 && result.digits.back() == '0') {
    result.digits.pop_back();
    ++result.exponent;
  }
  kept = {value.biased_exponent, value.significand, result};
  return result;
}

// The value digits * 10^exponent as a Scaled number.
inline Scaled scaled(const ExactDecimal& value) {
  return {BigUint::from_decimal(value.digits), 0, value.exponent};
}

enum class Tie { to_even, away_from_zero };

// Adds one to a digit string.
inline std::string increment(std::string digits) {
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
  if (i < 0) return "1" + digits;
  ++digits[i];
  return digits;
}

// round(value / 10^position) as a digit string (no leading zeros).
inline std::string round_at(const ExactDecimal& value, int position, Tie tie) {
  if (position <= value.exponent) {
    return value.is_zero() ? "0" : value.digits + std::string(value.exponent - position, '0');
  }
  const int dropped = position - value.exponent;
  const int length = static_cast<int>(value.digits.size());
  if (dropped > length) return "0";  // below a tenth of a unit
  const std::string kept = dropped == length ? "0" : value.digits.substr(0, length - dropped);
  const std::string tail = value.digits.substr(length - dropped);
  bool up = false;
  if (tail[0] > '5') {
    up = true;
  } else if (tail[0] == '5') {
    const bool exact_half = tail.find_first_not_of('0', 1) == std::string::npos;
    up = tie == Tie::away_from_zero || !exact_half || (kept.back() - '0') % 2 == 1;
  }
  return strip_leading_zeros(up ? increment(kept) : kept);
}

// floor(log2 v) of a nonzero finite value.
inline int binary_exponent(const console::Extended& value) {
  int top = 63;
  while (((value.significand >> top) & 1U) == 0) --top;
  return top + lowest_bit_power(value);
}

// The first rounding of a nonzero finite value to 18 or 19 significant
// digits (19 when floor(e * 19728 / 65536) == D - 1 and v < 1.6 * 10^D).
inline ExactDecimal first_rounding(const console::Extended& value) {
  const ExactDecimal expansion = exact_decimal(value);
  const int e = exact::binary_exponent(value);  // not the library's, found by argument lookup
  const int d = expansion.leading_exponent();
  // floor division by 65536, also for negative e
  const long long product = static_cast<long long>(e) * 19728;
  const long long floored = product >= 0 ? product / 65536 : -((-product + 65535) / 65536);
  // v < 1.6 * 10^D: the leading digits, read as d.ddd, below 1.6.
  const bool below_one_point_six =
      expansion.digits[0] == '1' && (expansion.digits.size() == 1 || expansion.digits[1] < '6');
  const int kept = (floored == d - 1 && below_one_point_six) ? 19 : 18;
  return ExactDecimal{round_at(expansion, d - kept + 1, Tie::to_even), d - kept + 1};
}

}  // namespace exact
