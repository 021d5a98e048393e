/*
 * Draws values below a given range from a 32-bit sequence, stepping the state until an output is
 * accepted.
 */
#include "generator.h"

namespace spanmean {

// The range must not be 0, since it is a divisor. For range 3 the surplus is 1, so only output 0
// is refused.
BoundedDraw bounded_draw(std::uint32_t output, std::uint32_t range) noexcept {
  const std::uint64_t product = static_cast<std::uint64_t>(output) * range;
  const auto low = static_cast<std::uint32_t>(product);
  // 2^32 mod range, computed in 32 bits: (2^32 - range) mod range.
  const std::uint32_t surplus = (0U - range) % range;
  if (low < surplus) return {false, 0};
  return {true, static_cast<std::uint32_t>(product >> 32)};
}

std::uint32_t Generator::next() noexcept {
  state = state * lcg_multiplier + lcg_increment;
  return state;
}

std::uint32_t Generator::draw(std::uint32_t range) noexcept {
  for (;;) {
    const BoundedDraw result = bounded_draw(next(), range);
    if (result.accepted) return result.value;
  }
}

}  // namespace spanmean
