#pragma once

// The pseudo-random generator of the generator filling: a 32-bit linear
// congruential generator (the multiplier 1664525 and increment 1013904223 of
// Numerical Recipes), state = state * 1664525 + 1013904223 modulo 2^32. Its
// period is the full 2^32 for every seed, so any 32-bit seed serves, zero too.
//
// A draw with a range maps one 32-bit output to 0..range-1 by multiply-shift
// (the high 32 bits of output * range) and throws away the few outputs that
// would make some results more likely than others (see bounded_draw()).
//
//   Generator gen{12345};
//   std::uint32_t v = gen.draw(1000);   // 0..999, every value equally likely

#include <cstdint>

namespace spanmean {

constexpr std::uint32_t lcg_multiplier = 1664525;
constexpr std::uint32_t lcg_increment = 1013904223;

// One output mapped into a range, or refused.
struct BoundedDraw {
  bool accepted;
  std::uint32_t value;  // 0..range-1 when accepted
};

// Multiply-shift with rejection: the 64-bit product output * range has its
// high half in 0..range-1. Each high value is hit by floor(2^32 / range) or one
// more outputs; the outputs whose low half falls below 2^32 mod range are
// exactly the surplus, so refusing them leaves every value hit equally often.
// Example, range 1000 (2^32 mod 1000 = 296): output 0 is refused,
// output 0xFFFFFFFF gives 999.
inline BoundedDraw bounded_draw(std::uint32_t output, std::uint32_t range) noexcept {
  const std::uint64_t product = static_cast<std::uint64_t>(output) * range;
  const auto low = static_cast<std::uint32_t>(product);
  // The surplus is below range, so a low half of at least range is never
  // refused, and the division is needed only for the rest.
  if (low < range) {
    // 2^32 mod range, computed in 32 bits: (2^32 - range) mod range.
    const std::uint32_t surplus = (0U - range) % range;
    if (low < surplus) return {false, 0};
  }
  return {true, static_cast<std::uint32_t>(product >> 32)};
}

struct Generator {
  std::uint32_t state;

  // The next output of the sequence (the new state).
  std::uint32_t next() noexcept {
    state = state * lcg_multiplier + lcg_increment;
    return state;
  }

  // A value from 0 to range - 1 (range >= 1), every value equally likely;
  // refused outputs are skipped, so a draw may take more than one step.
  std::uint32_t draw(std::uint32_t range) noexcept {
    for (;;) {
      const BoundedDraw result = bounded_draw(next(), range);
      if (result.accepted) return result.value;
    }
  }
};

}  // namespace spanmean
