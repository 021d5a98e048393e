#pragma once

// Seeded random finite 80-bit extended values for the writer tests.
//
// Example: std::mt19937_64 random(1);
//          Extended value = random_extended(random, 0, 0x7FFE);  // any finite value

#include <cstdint>
#include <random>

#include "extended.h"

namespace exact {

// A finite value with a biased exponent drawn from [lowest_biased,
// highest_biased] and a random significand: normal (integer bit set) for a
// nonzero biased exponent, a nonzero denormal for 0. The sign is positive
// unless `any_sign` is set.
inline console::Extended random_extended(std::mt19937_64& random, int lowest_biased,
                                         int highest_biased, bool any_sign = false) {
  constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
  console::Extended value;
  value.biased_exponent = static_cast<std::uint16_t>(
      std::uniform_int_distribution<int>(lowest_biased, highest_biased)(random));
  value.significand = random();
  if (value.biased_exponent == 0) {
    value.significand &= ~integer_bit;
    if (value.significand == 0) value.significand = 1;
  } else {
    value.significand |= integer_bit;
  }
  value.negative = any_sign && (random() & 1U) != 0;
  return value;
}

}  // namespace exact
