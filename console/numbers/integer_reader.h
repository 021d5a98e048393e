#pragma once

// Reads an integer token: an optional "+" or "-", then decimal digits, or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and hexadecimal digits.
//
//   decimal:     must lie in the type's range ("-2147483648" is fine, "2147483648" is not)
//   hexadecimal: at most 8 (32-bit) or 16 (64-bit) significant digits, leading zeros
//                free, taken as a two's-complement pattern; "-" negates it modulo
//                2^32 or 2^64 ("$FFFFFFFF" reads as -1, "-$1" as -1)
//
// Any other token ("", "+", "12abc", "3.0", "1e3", a byte above 127) is invalid.
// Example: read_int32("0x1F") == {31, true}; read_int32("1e3").valid == false.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

struct IntegerReading {
  std::int64_t value;  // 0 when not valid
  bool valid;
};

IntegerReading read_int32(std::string_view token) noexcept;
IntegerReading read_int64(std::string_view token) noexcept;

// The common token, read from a word that holds it: an optional sign and
// decimal digits, 2..8 bytes in all with the sign, 1..8 without. `head` holds
// the token's first eight bytes, first byte lowest; bytes beyond `length` are
// ignored. Valid only for that form, and then it agrees with read_int32 and
// read_int64 (below 10^8, the value is in either range). A token of any other
// form, valid or not, is not read here. Faster than std::from_chars in its
// place (number_reading_bench, console_element_read).
//   read_short_decimal(word of "-42 7...", 3) == {-42, true}
[[gnu::always_inline]] inline IntegerReading read_short_decimal(std::uint64_t head,
                                                                std::size_t length) noexcept {
  constexpr std::size_t word_size = 8;
  constexpr std::uint64_t ascii_zeros = 0x3030303030303030U;
  constexpr std::uint64_t first_byte = 0xFFU;
  const auto first = static_cast<unsigned char>(head & first_byte);
  const bool signed_token = first == '-' || first == '+';
  if (length == 0 || length > word_size || (signed_token && length == 1)) return {0, false};
  // A sign becomes a leading '0'. The digits move to the top of the word and
  // '0's fill the bytes below, so every token reads as exactly eight digits.
  if (signed_token) head = (head & ~first_byte) | '0';
  const std::size_t filler_bits = 8 * (word_size - length);
  std::uint64_t word = (head << filler_bits) | (ascii_zeros & ~(~std::uint64_t{0} << filler_bits));
  // All eight bytes must be '0'..'9': b + 0x46 reaches 0x80 above '9', b - 0x30
  // borrows below '0'.
  if ((((word + 0x4646464646464646U) | (word - ascii_zeros)) & 0x8080808080808080U) != 0) {
    return {0, false};
  }
  // Pairs, quads and the two halves, with three multiplications.
  word -= ascii_zeros;
  word = word * 10 + (word >> 8);  // each byte pair: 10 * first + second
  constexpr std::uint64_t pair_mask = 0x000000FF000000FFU;
  constexpr std::uint64_t quad_high = 100 + (1000000ULL << 32);
  constexpr std::uint64_t quad_low = 1 + (10000ULL << 32);
  word = ((word & pair_mask) * quad_high + ((word >> 16) & pair_mask) * quad_low) >> 32;
  const auto magnitude = static_cast<std::int64_t>(static_cast<std::uint32_t>(word));
  return {first == '-' ? -magnitude : magnitude, true};
}

}  // namespace console
