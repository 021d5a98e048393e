#pragma once

// An independent model of the real token, for the oracles of the real reader: its syntax,
// its exact decimal value, and whether an 80-bit result is that value rounded
// to nearest, ties to even (checked with exact arithmetic, exact_number.h).
//
// Example: model_real("-1.5e3") gives valid, negative, digits "15", adjusted exponent 2.

#include <cstdint>
#include <string>
#include <string_view>

#include "exact_number.h"

namespace exact {

struct RealModel {
  bool valid = false;
  bool negative = false;
  std::string digits;                  // every mantissa digit, in order, point removed
  std::int64_t adjusted_exponent = 0;  // written exponent minus digits after the point
  // For an invalid token: the mantissa digits met before the offending character.
  std::string partial_digits;

  bool has_nonzero_digit() const { return digits.find_first_not_of('0') != std::string::npos; }
};

RealModel model_real(std::string_view token);

// Adjusted exponents at or beyond these give infinity or zero outright,
// whatever the digits.
constexpr std::int64_t infinity_exponent = 5120;
constexpr std::int64_t zero_exponent = -5120;

// The bits of an 80-bit value (the sign left out).
struct ExtendedBits {
  std::uint16_t biased_exponent;
  std::uint64_t significand;
};

// True when `bits` is the canonical 80-bit encoding of `value` (>= 0) rounded to
// nearest, ties to even, denormals included; false too when `value` rounds
// beyond the largest finite value.
bool is_nearest(const Scaled& value, ExtendedBits bits);

// True when `value` (>= 0) rounds to nearest beyond the largest finite value.
bool overflows(const Scaled& value);

}  // namespace exact
