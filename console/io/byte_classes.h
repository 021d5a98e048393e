#pragma once

// The classes of 64 buffered bytes as sets of bits, byte 0 lowest: which bytes
// belong to tokens (above 32) and which are a given mark byte. Two ways give
// the same sets: eight bytes at a time in plain 64-bit arithmetic, which runs
// anywhere, and sixteen at a time with SSE2, which every x86-64 processor has.
//
// Example: for "ab  c\r\n" and then 57 zero bytes, token_bytes == 0b10011.

#include <cstdint>

#include "byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console::byte_classes {

constexpr std::size_t block_size = 64;  // bytes classified at once

struct ByteClasses {
  std::uint64_t token_bytes;
  std::uint64_t marks;
};

inline ByteClasses classify_by_words(const char* bytes, char mark) noexcept {
  using namespace byte_scan;
  ByteClasses classes{0, 0};
  for (std::size_t word_index = 0; word_index < block_size / word_size; ++word_index) {
    const std::uint64_t word = load_word(bytes + word_index * word_size);
    const std::size_t shift = word_index * word_size;
    classes.token_bytes |= gather(token_byte_flags(word)) << shift;
    classes.marks |= gather(mark_flags(word, mark)) << shift;
  }
  return classes;
}

#if defined(__SSE2__)
inline ByteClasses classify_by_vectors(const char* bytes, char mark) noexcept {
  constexpr std::size_t vector_size = 16;
  // SSE2 compares signed bytes; with the high bit flipped, "above 32" becomes
  // "above 32 - 128".
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i last_separator = _mm_set1_epi8(static_cast<char>(byte_scan::last_separator ^ 0x80));
  const __m128i marks = _mm_set1_epi8(mark);
  ByteClasses classes{0, 0};
  for (std::size_t at = 0; at < block_size; at += vector_size) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i above = _mm_cmpgt_epi8(_mm_xor_si128(chunk, flip), last_separator);
    const auto token_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(above));
    const auto mark_bits =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, marks)));
    classes.token_bytes |= std::uint64_t{token_bits} << at;
    classes.marks |= std::uint64_t{mark_bits} << at;
  }
  return classes;
}
#endif

inline ByteClasses classify(const char* bytes, char mark) noexcept {
#if defined(__SSE2__)
  return classify_by_vectors(bytes, mark);
#else
  return classify_by_words(bytes, mark);
#endif
}

}  // namespace console::byte_classes
