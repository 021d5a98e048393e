// The aarch64 kernel of byte_masks.h: NEON, which every aarch64 processor has,
// sixteen bytes at a time. NEON has no movemask; the comparisons of the four
// vectors of a block are gathered into one 64-bit mask by weighting each byte's
// flag with its bit within a byte and adding neighbours pairwise three times
// (the way simdjson's arm64 kernel builds its 64-bit masks).

#if defined(__aarch64__)

#include <arm_neon.h>

#include <cstdint>

#include "byte_masks_kernels.h"

namespace console::byte_masks::kernels {
namespace {

// The 64 flags (0xFF or 0) of four vectors, vector k's byte i at bit 16k + i.
std::uint64_t gather(uint8x16_t first, uint8x16_t second, uint8x16_t third,
                     uint8x16_t fourth) noexcept {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t pairs_low = vpaddq_u8(vandq_u8(first, weights), vandq_u8(second, weights));
  const uint8x16_t pairs_high = vpaddq_u8(vandq_u8(third, weights), vandq_u8(fourth, weights));
  const uint8x16_t quads = vpaddq_u8(pairs_low, pairs_high);
  const uint8x16_t bytes = vpaddq_u8(quads, quads);
  return vgetq_lane_u64(vreinterpretq_u64_u8(bytes), 0);
}

}  // namespace

void classify_neon(const char* bytes, std::size_t blocks, Masks* masks) noexcept {
  constexpr std::size_t vector_size = 16;
  const uint8x16_t separators = vdupq_n_u8(last_separator);
  const uint8x16_t mark = vdupq_n_u8(static_cast<std::uint8_t>(end_of_input_mark));
  const uint8x16_t zero_digit = vdupq_n_u8('0');
  const uint8x16_t nine = vdupq_n_u8(9);
  const uint8x16_t plus = vdupq_n_u8('+');
  const uint8x16_t minus = vdupq_n_u8('-');
  for (std::size_t block = 0; block < blocks; ++block) {
    uint8x16_t at_most_32[4];
    uint8x16_t marks[4];
    uint8x16_t digits[4];
    uint8x16_t signs[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const uint8x16_t chunk = vld1q_u8(
          reinterpret_cast<const std::uint8_t*>(bytes + block * bytes_per_word + k * vector_size));
      at_most_32[k] = vcleq_u8(chunk, separators);
      marks[k] = vceqq_u8(chunk, mark);
      digits[k] = vcleq_u8(vsubq_u8(chunk, zero_digit), nine);
      signs[k] = vorrq_u8(vceqq_u8(chunk, plus), vceqq_u8(chunk, minus));
    }
    const auto bits = [](const uint8x16_t(&flags)[4]) noexcept {
      return gather(flags[0], flags[1], flags[2], flags[3]);
    };
    masks[block] = from_comparisons(bits(at_most_32), bits(marks), bits(digits), bits(signs));
  }
}

}  // namespace console::byte_masks::kernels

#endif
