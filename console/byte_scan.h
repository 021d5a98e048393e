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

}  // namespace console::byte_scan
