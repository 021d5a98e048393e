#pragma once

// Test oracle: the exact decimal expansion of an 80-bit extended value and
// decimal rounding on digit strings. It shares no code with the console
// library (its own base-10^9 arithmetic, strings for the rest), so the writers
// can be checked against it.
//
// Example: exact_decimal(Extended::from(0.375L)) == ExactDecimal{"375", -3}

#include <cstdint>
#include <string>
#include <vector>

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

// m * 2^q exactly: for q >= 0 the integer m * 2^q, for q < 0 the integer
// m * 5^-q with decimal exponent q (m * 2^q = m * 5^-q * 10^q).
inline ExactDecimal exact_decimal(const console::Extended& value) {
  constexpr std::uint64_t base = 1000000000;
  const int scale = value.biased_exponent == 0
                        ? console::Extended::denormal_scale
                        : int{value.biased_exponent} - console::Extended::exponent_bias - 63;
  std::vector<std::uint64_t> limbs;  // little-endian, base 10^9
  for (std::uint64_t rest = value.significand; rest != 0; rest /= base)
    limbs.push_back(rest % base);
  const auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % base;
      carry = product / base;
    }
    for (; carry != 0; carry /= base) limbs.push_back(carry % base);
  };
  int remaining = scale >= 0 ? scale : -scale;
  const int chunk = scale >= 0 ? 29 : 13;  // 2^29 and 5^13 keep products below 2^64
  std::uint64_t chunk_factor = 1;
  for (int i = 0; i < chunk; ++i) chunk_factor *= scale >= 0 ? 2 : 5;
  for (; remaining >= chunk; remaining -= chunk) multiply(chunk_factor);
  std::uint64_t last_factor = 1;
  for (int i = 0; i < remaining; ++i) last_factor *= scale >= 0 ? 2 : 5;
  multiply(last_factor);

  std::string digits;
  for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
    std::string part = std::to_string(*it);
    if (it != limbs.rbegin()) part.insert(0, 9 - part.size(), '0');
    digits += part;
  }
  ExactDecimal result;
  result.digits = strip_leading_zeros(digits);
  result.exponent = result.digits == "0" ? 0 : (scale >= 0 ? 0 : scale);
  while (result.digits.size() > 1 && result.digits.back() == '0') {
    result.digits.pop_back();
    ++result.exponent;
  }
  return result;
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
  const int scale = value.biased_exponent == 0
                        ? console::Extended::denormal_scale
                        : int{value.biased_exponent} - console::Extended::exponent_bias - 63;
  int top = 63;
  while (((value.significand >> top) & 1U) == 0) --top;
  return top + scale;
}

// The first rounding of a nonzero finite value to 18 or 19 significant
// digits (19 when floor(e * 19728 / 65536) == D - 1 and v < 1.6 * 10^D).
inline ExactDecimal first_rounding(const console::Extended& value) {
  const ExactDecimal exact = exact_decimal(value);
  const int e = exact::binary_exponent(value);
  const int d = exact.leading_exponent();
  // floor division by 65536, also for negative e
  const long long scaled = static_cast<long long>(e) * 19728;
  const long long floored = scaled >= 0 ? scaled / 65536 : -((-scaled + 65535) / 65536);
  // v < 1.6 * 10^D: the leading digits, read as d.ddd, below 1.6.
  const bool below_one_point_six =
      exact.digits[0] == '1' && (exact.digits.size() == 1 || exact.digits[1] < '6');
  const int kept = (floored == d - 1 && below_one_point_six) ? 19 : 18;
  return ExactDecimal{round_at(exact, d - kept + 1, Tie::to_even), d - kept + 1};
}

}  // namespace exact
