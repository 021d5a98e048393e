#pragma once

// The classes of 64 buffered bytes as sets of bits, byte 0 lowest: which bytes
// belong to tokens (above 32) and which are a given mark byte.
//
// Two forms give the same bits: one with SSE2, sixteen bytes at a time, and a
// plain one in 64-bit words that every target builds. classify() is the SSE2
// form where the target has SSE2 (every x86-64 processor), the plain one
// elsewhere or when CONSOLE_PLAIN_BYTE_CLASSES is defined (the sanitizer build
// does, so that every test runs the plain form on x86-64 too).
//
// Example: for "ab  c\r\n" and then 57 zero bytes, token_bytes == 0b10011.

#include <cstddef>
#include <cstdint>

#include "byte_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console::byte_classes {

// Bytes 0..32 (blank, tab, CR, LF and the other control bytes) separate tokens.
// The comparison is on the unsigned byte, so bytes above 127 belong to tokens.
constexpr unsigned char last_separator = 32;

constexpr std::size_t classify_width = 64;  // bytes classified at once

struct ByteClasses {
  std::uint64_t token_bytes;
  std::uint64_t marks;
};

// The plain form, eight bytes to a word (SWAR). The byte-wise comparisons add
// within each byte's low seven bits, so no carry crosses into the next byte
// (Hacker's Delight, 2nd ed., section 6-1, "Find First 0-Byte"); one
// multiplication then gathers the eight flag bits of a word into its top byte,
// as SSE2's movemask does for sixteen.
inline ByteClasses classify_plain(const char* bytes, char mark) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t high_bits = ones * 0x80;
  constexpr std::uint64_t low_bits = ones * 0x7F;
  // A byte's low seven bits plus 127 - 32 reach its high bit exactly when they
  // are above 32; a byte whose own high bit is set is above 32 anyway.
  constexpr std::uint64_t above_separator = ones * (0x7F - last_separator);
  // Bit 7 of byte k, shifted down to bit 8k, lands at bit 56 + k: the products
  // of the eight flags with the eight terms all fall on distinct bits.
  constexpr std::uint64_t gather = 0x0102040810204080;
  const std::uint64_t mark_bytes = ones * static_cast<unsigned char>(mark);

  const auto top_byte = [](std::uint64_t flags) noexcept { return ((flags >> 7) * gather) >> 56; };
  ByteClasses classes{0, 0};
  for (std::size_t at = 0; at < classify_width; at += sizeof(std::uint64_t)) {
    // Byte k of the word is byte at + k of the input, on either byte order.
    const auto word = little_endian_load<std::uint64_t>(bytes + at);
    const std::uint64_t above = (((word & low_bits) + above_separator) | word) & high_bits;
    // Zero exactly where the byte equals the mark.
    const std::uint64_t difference = word ^ mark_bytes;
    const std::uint64_t same = ~(((difference & low_bits) + low_bits) | difference) & high_bits;
    classes.token_bytes |= top_byte(above) << at;
    classes.marks |= top_byte(same) << at;
  }
  return classes;
}

#if defined(__SSE2__)
inline ByteClasses classify_sse2(const char* bytes, char mark) noexcept {
  constexpr std::size_t vector_size = 16;
  // SSE2 compares signed bytes; with the high bit flipped, "above 32" becomes
  // "above 32 - 128".
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i separators = _mm_set1_epi8(static_cast<char>(last_separator ^ 0x80));
  const __m128i marks = _mm_set1_epi8(mark);
  ByteClasses classes{0, 0};
  for (std::size_t at = 0; at < classify_width; at += vector_size) {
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
#endif

// The classes of the 64 bytes from `bytes` on, all of which must be readable.
inline ByteClasses classify(const char* bytes, char mark) noexcept {
#if defined(__SSE2__) && !defined(CONSOLE_PLAIN_BYTE_CLASSES)
  return classify_sse2(bytes, mark);
#else
  return classify_plain(bytes, mark);
#endif
}

}  // namespace console::byte_classes
