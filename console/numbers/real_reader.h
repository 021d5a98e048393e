#pragma once

// Reads a real token to the nearest 80-bit extended value, ties to even.
//
// Syntax: an optional sign, decimal digits, optionally "." and decimal digits,
// optionally "E"/"e", an optional sign and one or more digits. Either group of
// digits around the point may be missing, even both ("5.", ".5", ".", "e5" are
// fine); a lone sign, a comma, hexadecimal and words are not.
//
// With the adjusted exponent (the written exponent, however many digits it has,
// minus the number of digits after the point):
//   - a token with no non-zero digit is zero with the token's sign;
//   - 5120 or more gives infinity with the token's sign;
//   - -5120 or less gives zero with the token's sign;
//   - otherwise a value that rounds beyond the largest extended real (about
//     1.18973e4932) is `overflow`, with infinity of the token's sign as its
//     value, and one below the smallest normal value (2^-16382) becomes a
//     correctly rounded denormal or zero of the token's sign.
// So "0e6000" is 0, "1e5120" is infinity, "1e5119" is overflow, "-1e-5000" is -0.
//
// An invalid token still yields a value: the whole number formed by the
// mantissa digits met before the offending character, with no sign, point or
// exponent applied ("1.5x" gives 15, "1e5x" gives 1, "-" gives 0), rounded to
// the nearest extended value.
//
// The token is expected to hold 1 to 64 bytes, as the number reading forms
// it; a longer one is invalid with value 0. Nothing is allocated.
//
// Example: read_real("1e3") == {Extended::from_int64(1000), RealStatus::ok}

#include <string_view>

#include "extended.h"

namespace console {

enum class RealStatus { ok, invalid, overflow };

struct RealReading {
  Extended value;
  RealStatus status;
};

RealReading read_real(std::string_view token) noexcept;

}  // namespace console
