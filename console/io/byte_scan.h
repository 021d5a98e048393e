#pragma once

// Byte classes of the console's input, eight buffered bytes at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace console::byte_scan {

// Bytes 0..32 (blank, tab, CR, LF and the other control bytes) separate tokens.
// The comparison is on the unsigned byte, so bytes above 127 belong to tokens.
constexpr unsigned char last_separator = 32;

// The scans look at eight buffered bytes at a time. Each byte of a word gets a
// flag (its high bit) by the tests below; the tests can set stray flags only
// above a byte that is truly flagged (borrows and carries run upwards), so the
// lowest flag is always right, and that is the only one used.
static_assert(std::endian::native == std::endian::little, "the word scans take byte 0 as lowest");
constexpr std::size_t word_size = 8;
constexpr std::uint64_t every_byte = 0x0101010101010101U;
constexpr std::uint64_t high_bits = 0x8080808080808080U;

inline std::uint64_t load_word(const char* bytes) noexcept {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, word_size);
  return word;
}

// Flags the separators, bytes 0..32: b - 33 borrows exactly when b < 33, and
// ~b keeps bytes above 127 out.
inline std::uint64_t separator_flags(std::uint64_t word) noexcept {
  return (word - every_byte * (last_separator + 1U)) & ~word & high_bits;
}

// Flags what ends a run of separators: a byte above 32 (b + 95 reaches 128, or
// b has its high bit already) or the Ctrl+Z mark (b ^ 26 is zero).
inline std::uint64_t separator_end_flags(std::uint64_t word) noexcept {
  const std::uint64_t above = ((word + every_byte * (127 - last_separator)) | word) & high_bits;
  const std::uint64_t mark = word ^ (every_byte * 26U);
  return above | ((mark - every_byte) & ~mark & high_bits);
}

inline std::size_t first_flagged(std::uint64_t flags) noexcept {
  return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

// Exact tests, with no stray flags, for classifying every byte of a word.
//
// Flags bytes above 32: the low seven bits plus 95 reach 128 from 33 up
// without carrying out of the byte, and bytes above 127 have their high bit.
inline std::uint64_t token_byte_flags(std::uint64_t word) noexcept {
  constexpr std::uint64_t low_bits = ~high_bits;
  return (((word & low_bits) + every_byte * (127 - last_separator)) | word) & high_bits;
}

// Flags bytes equal to `mark`: a byte that differs from it has a bit set in
// its low seven bits (then adding 127 to them reaches 128) or in its high bit.
inline std::uint64_t mark_flags(std::uint64_t word, char mark) noexcept {
  constexpr std::uint64_t low_bits = ~high_bits;
  const std::uint64_t differs = word ^ (every_byte * static_cast<unsigned char>(mark));
  return ~(((differs & low_bits) + low_bits) | differs) & high_bits;
}

// The flags of a word's eight bytes as eight bits, byte 0 lowest: the
// multiplier moves the flag of byte k to bit 56 + k, and the other products
// land on distinct bits elsewhere, so nothing carries into the top.
inline std::uint64_t gather(std::uint64_t flags) noexcept {
  return ((flags >> 7) * 0x0102040810204080U) >> 56;
}

}  // namespace console::byte_scan
