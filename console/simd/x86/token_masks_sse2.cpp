// Stage 1 for SSE2, 16 bytes at a time: every x86-64 processor (and 32-bit
// x86 from the Pentium 4 on), so no target of its own.
//
// A byte is above 32 when adding 95 to it, saturating at 255, sets its high
// bit (33 + 95 is 128, 32 + 95 is 127): one add a register, its high bits
// gathered by movemask. The end-of-input mark is rare: a word's four
// comparisons with it are joined first, and gathered only in a word that has
// one.

#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "x86_kernels.h"

namespace console::simd::x86 {
namespace {

constexpr std::size_t chunk_bytes = 16;
constexpr std::size_t word_chunks = word_bytes / chunk_bytes;

// The high bits of the bytes of each chunk, chunk k in bits 16k to 16k + 15.
inline std::uint64_t high_bits(const __m128i (&chunks)[word_chunks]) noexcept {
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < word_chunks; ++k) {
    bits |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(chunks[k]))}
            << (chunk_bytes * k);
  }
  return bits;
}

}  // namespace

void find_token_masks_sse2(const char* bytes, std::size_t words, TokenMasks* out) noexcept {
  const __m128i above_32 = _mm_set1_epi8(127 - 32);
  const __m128i mark = _mm_set1_epi8(end_of_input_mark);
  for (std::size_t word = 0; word < words; ++word) {
    __m128i tokens[word_chunks];
    __m128i marks[word_chunks];
    for (std::size_t k = 0; k < word_chunks; ++k) {
      const __m128i chunk = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(bytes + word * word_bytes + k * chunk_bytes));
      tokens[k] = _mm_adds_epu8(chunk, above_32);
      marks[k] = _mm_cmpeq_epi8(chunk, mark);
    }
    const __m128i any_mark =
        _mm_or_si128(_mm_or_si128(marks[0], marks[1]), _mm_or_si128(marks[2], marks[3]));
    out[word] = {high_bits(tokens), _mm_movemask_epi8(any_mark) == 0 ? 0 : high_bits(marks)};
  }
}

}  // namespace console::simd::x86

#endif
