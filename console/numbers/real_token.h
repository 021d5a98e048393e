#pragma once

// Splits a real token into its parts; no value is computed here.
//
//   [+|-] [integer digits] [. [fraction digits]] [E|e [+|-] exponent digits]
//
// Every part is optional except that an exponent marker needs at least one
// digit after it, and a sign needs something after it. The digit parts are
// views into the token. For an invalid token they hold the mantissa digits met
// before the offending character, which is what a failed reading hands on.
//
// Example: scan_real_token("-12.50e+3") gives negative, integer_digits "12",
// fraction_digits "50", exponent 3, valid; scan_real_token("1.5x") gives
// integer_digits "1", fraction_digits "5", not valid.

#include <cstdint>
#include <string_view>

namespace console {

struct RealToken {
  // The written exponent is kept up to this magnitude and saturates there:
  // anything that large already decides the result, whatever the digits.
  static constexpr std::int64_t exponent_limit = 1'000'000'000;

  bool valid = false;
  bool negative = false;
  std::string_view integer_digits;   // digits before the point
  std::string_view fraction_digits;  // digits after the point
  std::int64_t exponent = 0;         // as written, saturated at +-exponent_limit
};

RealToken scan_real_token(std::string_view token) noexcept;

}  // namespace console
