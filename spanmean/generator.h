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
//   gen.fill(array, 1000);              // as many draws, one per element

#include <cstddef>
#include <cstdint>
#include <span>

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

// The step taken `steps` times at once: state * multiplier + increment with
// the multiplier m^steps and the increment c * (m^(steps-1) + ... + m + 1),
// both modulo 2^32.
struct Leap {
  std::uint32_t multiplier;
  std::uint32_t increment;
};

constexpr Leap leap(int steps) noexcept {
  Leap result{1, 0};
  for (int i = 0; i < steps; ++i) {
    result = {result.multiplier * lcg_multiplier,
              result.increment * lcg_multiplier + lcg_increment};
  }
  return result;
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

  // draw(range) for each element in turn (range <= 2^31, so that every value
  // fits). Each step of the recurrence waits for the one before, so four
  // outputs are made at once, each straight from the same state by its leap:
  // they come out as the steps would give them, and the draws, refusals
  // included, are exactly those of draw().
  void fill(std::span<std::int32_t> elements, std::uint32_t range) noexcept {
    static constexpr Leap leaps[] = {leap(1), leap(2), leap(3), leap(4)};
    constexpr std::size_t outputs_at_once = std::size(leaps);
    // The state is kept in a local: the elements' stores could otherwise
    // alias it (int32_t and uint32_t may), and it would go through memory.
    std::uint32_t current = state;
    std::size_t filled = 0;
    while (elements.size() - filled >= outputs_at_once) {
      std::uint32_t outputs[outputs_at_once];
#pragma GCC unroll 4
      for (std::size_t k = 0; k < outputs_at_once; ++k) {
        outputs[k] = current * leaps[k].multiplier + leaps[k].increment;
      }
      current = outputs[outputs_at_once - 1];
      // A low half below the range is rare (one output in about 4 million);
      // only then are the four taken apart one by one for refusals.
      bool maybe_refused = false;
#pragma GCC unroll 4
      for (std::size_t k = 0; k < outputs_at_once; ++k) {
        const std::uint64_t product = static_cast<std::uint64_t>(outputs[k]) * range;
        maybe_refused |= static_cast<std::uint32_t>(product) < range;
        elements[filled + k] = static_cast<std::int32_t>(product >> 32);
      }
      if (!maybe_refused) {
        filled += outputs_at_once;
        continue;
      }
      for (const std::uint32_t output : outputs) {
        const BoundedDraw result = bounded_draw(output, range);
        if (result.accepted) elements[filled++] = static_cast<std::int32_t>(result.value);
      }
    }
    state = current;
    for (; filled < elements.size(); ++filled) {
      elements[filled] = static_cast<std::int32_t>(draw(range));
    }
  }
};

}  // namespace spanmean
