// Stage 1 of the plain row: eight bytes at a time in one 64-bit word (SWAR).
// The tests of a byte are the "has a byte less than n" and "has a zero byte"
// tricks of Anderson's Bit Twiddling Hacks; the bits are then gathered from
// the bytes' high bits by one multiplication (the movemask of SIMD, done as in
// simdjson's fallback implementation). A word of input (64 bytes) is first
// taken the short way: the token test by one sum, right for every byte up to
// 160 (0xA0), and the mark and the bytes from 128 up (all but 154) found
// together by a borrow test with no exact bit of its own. A word with a byte
// of those, rare in numbers, is then taken again, exact for every byte: there
// no carry or borrow leaves its byte, so that a byte's bit depends on that
// byte alone (the sums on the low seven bits, the high bit taken apart).

#include <cstddef>
#include <cstdint>

#include "byte_order.h"
#include "compiler_marks.h"
#include "plain_kernels.h"

namespace console::simd::plain {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101U;
constexpr std::uint64_t high_bits = 0x8080808080808080U;
constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7FU;
constexpr std::uint64_t marks = static_cast<unsigned char>(end_of_input_mark) * ones;

// The high bit of each byte above 32: its low seven bits plus 0x5F carry into
// the high bit when they are 33 or more (0x7F + 0x5F stays below 0x100), and a
// byte of 128 or more has that bit already.
ALWAYS_INLINE inline std::uint64_t above_32(std::uint64_t word) noexcept {
  return (((word & low_bits) + 0x5F * ones) | word) & high_bits;
}

// The same for a word of no byte above 160 (0xA0): the byte plus 0x5F
// reaches the high bit from 33 on and carries out of its byte from 161 on
// only.
ALWAYS_INLINE inline std::uint64_t above_32_to_160(std::uint64_t word) noexcept {
  return (word + 0x5F * ones) & high_bits;
}

// The high bit of each zero byte: its low seven bits plus 0x7F reach the high
// bit unless they are all zero, and the byte's own high bit must be clear.
ALWAYS_INLINE inline std::uint64_t zero_bytes(std::uint64_t word) noexcept {
  return ~(((word & low_bits) + low_bits) | word | low_bits);
}

// The word less one in each byte. Once the high bits are taken: the high bit
// of the lowest zero byte (it borrows, and no byte below it did), and when no
// byte is zero (no borrow at all) of each byte of 0x81 or more and no other.
ALWAYS_INLINE inline std::uint64_t less_ones(std::uint64_t word) noexcept { return word - ones; }

// The high bits of a word's eight bytes (no other bit set) as eight bits,
// byte 0 lowest: the multiplier moves byte i's bit (at 8i + 7) to bit 56 + i,
// and no two partial products meet.
ALWAYS_INLINE inline std::uint64_t gathered(std::uint64_t high) noexcept {
  return (high * 0x0002040810204081U) >> 56;
}

constexpr std::size_t parts = word_bytes / sizeof(std::uint64_t);

// The masks of the word at `first`, exact for every byte: the way of a word
// that may hold the end-of-input mark or holds a byte above 160. Apart, so
// that the common way keeps nothing for it.
NEVER_INLINE TokenMasks exact_masks(const char* first) noexcept {
  TokenMasks masks{0, 0};
  for (std::size_t at = 0; at < parts; ++at) {
    const auto part = little_endian_load<std::uint64_t>(first + at * sizeof(std::uint64_t));
    masks.tokens |= gathered(above_32(part)) << (at * 8);
    masks.marks |= gathered(zero_bytes(part ^ marks)) << (at * 8);
  }
  return masks;
}

}  // namespace

void find_token_masks(const char* bytes, std::size_t words, TokenMasks* out) noexcept {
  for (std::size_t word = 0; word < words; ++word) {
    const char* const first = bytes + word * word_bytes;
    // The tokens as if no byte were above 160, and a high bit in `rare` when
    // a byte may be the mark (flipped to 0 by the mark's bits) or is 0x81 or
    // more once flipped: every byte from 128 up but 154 (0x9A, flipped to
    // 0x80), so every byte above 160.
    std::uint64_t tokens = 0;
    std::uint64_t rare = 0;
    for (std::size_t at = 0; at < parts; ++at) {
      const auto part = little_endian_load<std::uint64_t>(first + at * sizeof(std::uint64_t));
      tokens |= gathered(above_32_to_160(part)) << (at * 8);
      rare |= less_ones(part ^ marks);
    }
    out[word] = (rare & high_bits) == 0 ? TokenMasks{tokens, 0} : exact_masks(first);
  }
}

}  // namespace console::simd::plain
