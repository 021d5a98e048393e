#pragma once

// Where the tokens of one buffer of input lie, a bit per byte, made once per
// refill so that finding the next token is a few bit operations on words
// already in registers, not a scan of the bytes.
//
// Two maps of up to 128 bytes: `token_bytes` has bit i set when byte i is part
// of a token (above 32), `token_ends` when byte i ends one (a separator right
// after a token byte). Bytes past the buffered count are in neither.
//
// Example, "ab  c\n": token_bytes 0b010011, token_ends 0b100100.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "byte_scan.h"

namespace console {

class TokenMap {
 public:
  static constexpr std::size_t capacity = 128;
  static constexpr std::size_t none = capacity;

  // Maps the first `count` (<= 128) of `bytes`, which must allow reading all
  // 128. False, and no map, when a byte among them is `mark` (the end of
  // input, which only the byte-wise reading handles).
  bool build(const char* bytes, std::size_t count, char mark) noexcept {
    using namespace byte_scan;
    std::uint64_t found_mark = 0;
    std::uint64_t previous_high = 0;  // the token bit of the byte before the half
    for (std::size_t half = 0; half < 2; ++half) {
      const char* const half_bytes = bytes + half * bits_per_half;
      std::uint64_t tokens = 0;
      std::uint64_t marks = 0;
      for (std::size_t word_index = 0; word_index < words_per_half; ++word_index) {
        const std::uint64_t word = load_word(half_bytes + word_index * word_size);
        tokens |= gather(token_byte_flags(word)) << (word_index * word_size);
        marks |= gather(mark_flags(word, mark)) << (word_index * word_size);
      }
      const std::uint64_t valid = valid_bits(count, half);
      tokens &= valid;
      found_mark |= marks & valid;
      token_bytes_[half] = tokens;
      // A buffered separator right after a token byte.
      token_ends_[half] = ~tokens & ((tokens << 1) | previous_high) & valid;
      previous_high = tokens >> (bits_per_half - 1);
    }
    return found_mark == 0;
  }

  // The first token byte at or after `from`, or `none`.
  std::size_t first_token_byte(std::size_t from) const noexcept {
    return first_set(token_bytes_, from);
  }
  // The first token end after `from`, or `none`.
  std::size_t first_token_end(std::size_t from) const noexcept {
    return first_set(token_ends_, from + 1);
  }

 private:
  static constexpr std::size_t bits_per_half = 64;
  static constexpr std::size_t words_per_half = bits_per_half / byte_scan::word_size;

  // The first set bit at or after `from` in a pair of halves, or `none`.
  static std::size_t first_set(const std::uint64_t (&halves)[2], std::size_t from) noexcept {
    if (from < bits_per_half) {
      const std::uint64_t low = halves[0] & (~std::uint64_t{0} << from);
      if (low != 0) return static_cast<std::size_t>(std::countr_zero(low));
      from = bits_per_half;
    }
    if (from >= capacity) return none;
    const std::uint64_t high = halves[1] & (~std::uint64_t{0} << (from - bits_per_half));
    return high != 0 ? bits_per_half + static_cast<std::size_t>(std::countr_zero(high)) : none;
  }

  // Bytes above 32, exactly (no stray flags): the low seven bits plus 95
  // reach 128 from 33 up without carrying out of the byte, and bytes above
  // 127 have their high bit already.
  static std::uint64_t token_byte_flags(std::uint64_t word) noexcept {
    using namespace byte_scan;
    constexpr std::uint64_t low_bits = ~high_bits;
    return (((word & low_bits) + every_byte * (127 - last_separator)) | word) & high_bits;
  }

  // Bytes equal to `mark`; stray flags only above a true one (in the same
  // word), so "any below the count" is exact.
  static std::uint64_t mark_flags(std::uint64_t word, char mark) noexcept {
    using namespace byte_scan;
    const std::uint64_t differs = word ^ (every_byte * static_cast<unsigned char>(mark));
    return (differs - every_byte) & ~differs & high_bits;
  }

  // The high-bit flags of a word's eight bytes as eight bits, byte 0 lowest:
  // the multiplier moves the flag of byte k to bit 56 + k, and the other
  // products land on distinct bits elsewhere, so nothing carries into the top.
  static std::uint64_t gather(std::uint64_t flags) noexcept {
    return ((flags >> 7) * 0x0102040810204080U) >> 56;
  }

  // The bits of a half that stand for bytes before `count`.
  static std::uint64_t valid_bits(std::size_t count, std::size_t half) noexcept {
    const std::size_t first = half * bits_per_half;
    if (count >= first + bits_per_half) return ~std::uint64_t{0};
    if (count <= first) return 0;
    return ~(~std::uint64_t{0} << (count - first));
  }

  std::uint64_t token_bytes_[2] = {0, 0};
  std::uint64_t token_ends_[2] = {0, 0};
};

}  // namespace console
