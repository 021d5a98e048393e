#pragma once

// The classes of 64 buffered bytes as sets of bits, byte 0 lowest: which bytes
// belong to tokens (above 32) and which are a given mark byte. Sixteen bytes
// at a time with SSE2, which every x86-64 processor has.
//
// Example: for "ab  c\r\n" and then 57 zero bytes, token_bytes == 0b10011.

#include <cstddef>
#include <cstdint>

#if !defined(__SSE2__)
#error "the byte classes are made with SSE2, which every x86-64 processor has"
#endif
#include <emmintrin.h>

namespace console::byte_classes {

// Bytes 0..32 (blank, tab, CR, LF and the other control bytes) separate tokens.
// The comparison is on the unsigned byte, so bytes above 127 belong to tokens.
constexpr unsigned char last_separator = 32;

constexpr std::size_t block_size = 64;  // bytes classified at once

struct ByteClasses {
  std::uint64_t token_bytes;
  std::uint64_t marks;
};

inline ByteClasses classify(const char* bytes, char mark) noexcept {
  constexpr std::size_t vector_size = 16;
  // SSE2 compares signed bytes; with the high bit flipped, "above 32" becomes
  // "above 32 - 128".
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i separators = _mm_set1_epi8(static_cast<char>(last_separator ^ 0x80));
  const __m128i marks = _mm_set1_epi8(mark);
  ByteClasses classes{0, 0};
  for (std::size_t at = 0; at < block_size; at += vector_size) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i above = _mm_cmpgt_epi8(_mm_xor_si128(chunk, flip), separators);
    const auto token_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(above));
    const auto mark_bits =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, marks)));
    classes.token_bytes |= std::uint64_t{token_bits} << at;
    classes.marks |= std::uint64_t{mark_bits} << at;
  }
  return classes;
}

}  // namespace console::byte_classes
