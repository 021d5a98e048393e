#pragma once

// Stage 1 on x86, one shape for the wide vectors (AVX2, AVX-512BW; SSE2 has
// a form of its own, token_masks_sse2.cpp): a word's bytes in registers of
// Vector::width bytes, each compared with 32 and with the mark, the
// comparisons gathered into bits (movemask for AVX2; AVX-512BW compares into
// mask registers straight away). A byte is at most 32 when the unsigned
// minimum of it and 32 is itself (AVX2 has no unsigned compare). Included by
// each width's file, inside its X86_TARGET_BEGIN.
//
// Vector: width, load(bytes), at_most_32(chunk), marks(chunk), the last two
// as bits, byte 0 lowest.

#include <cstddef>
#include <cstdint>

#include "implementation.h"

namespace console::simd::x86 {

template <class Vector>
inline void find_token_masks_with(const char* bytes, std::size_t words, TokenMasks* out) noexcept {
  for (std::size_t word = 0; word < words; ++word) {
    std::uint64_t at_most_32 = 0;
    std::uint64_t marks = 0;
    for (std::size_t at = 0; at < word_bytes; at += Vector::width) {
      const auto chunk = Vector::load(bytes + word * word_bytes + at);
      at_most_32 |= Vector::at_most_32(chunk) << at;
      marks |= Vector::marks(chunk) << at;
    }
    out[word] = {~at_most_32, marks};
  }
}

}  // namespace console::simd::x86
