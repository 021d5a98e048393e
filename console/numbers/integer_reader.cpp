#include "integer_reader.h"

#include <cstring>

namespace console {
namespace {

// What sets the two integer types apart: how many hexadecimal digits fill the
// pattern and the largest positive decimal value. The most negative value is
// one more in magnitude than the largest positive one.
struct IntegerType {
  int bits;
  std::uint64_t largest_positive;
};

constexpr IntegerType int32_type{32, 2147483647U};
constexpr IntegerType int64_type{64, 9223372036854775807U};
constexpr int bits_per_hex_digit = 4;

constexpr IntegerReading invalid{0, false};

int hex_digit(char ch) noexcept {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Length of the hexadecimal prefix at the start of `text`, 0 when there is none.
// "0" alone, or "0" before anything but "x"/"X", is the start of a decimal.
std::size_t hex_prefix_length(std::string_view text) noexcept {
  if (text.empty()) return 0;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') return 1;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 2;
  return 0;
}

// Builds the bit pattern digit by digit; leading zeros add no bits, so they are
// not counted against the limit. A minus sign negates the pattern modulo
// 2^bits, and the pattern is then read as two's complement: for 32 bits
// "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
IntegerReading read_hex(std::string_view digits, bool negative, IntegerType type) noexcept {
  if (digits.empty()) return invalid;
  const int digit_limit = type.bits / bits_per_hex_digit;
  std::uint64_t pattern = 0;
  int significant = 0;
  for (const char ch : digits) {
    const int digit = hex_digit(ch);
    if (digit < 0) return invalid;
    if (significant == 0 && digit == 0) continue;
    if (++significant > digit_limit) return invalid;
    pattern = (pattern << bits_per_hex_digit) | static_cast<std::uint64_t>(digit);
  }
  if (negative) pattern = 0 - pattern;
  if (type.bits == 32) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern)), true};
  }
  return {static_cast<std::int64_t>(pattern), true};
}

// Loads `length` (1..8) bytes into the low bytes of a word, first byte lowest,
// with fixed-size loads only: two overlapping halves for 4..8 bytes, the first,
// middle and last byte for 1..3 (overlapping bytes are the same, so OR keeps them).
std::uint64_t load_short(const char* bytes, std::size_t length) noexcept {
  if (length >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + length - 4, 4);
    return std::uint64_t{low} | (std::uint64_t{high} << (8 * (length - 4)));
  }
  const auto byte = [bytes](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  };
  return byte(0) | byte(length / 2) | byte(length - 1);
}

// Leading zeros are passed over; then up to 19 digits are gathered without any
// check, since every 19-digit number is below 10^19 < 2^64, and the magnitude
// is compared with the limit once at the end. A 20th significant digit always
// puts the magnitude beyond 2^63, the largest limit.
IntegerReading read_decimal(std::string_view digits, bool negative, IntegerType type) noexcept {
  constexpr std::size_t max_significant_digits = 19;
  if (digits.empty()) return invalid;
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  if (digits.size() - first > max_significant_digits) {
    return invalid;  // whether or not every byte is a digit
  }
  std::uint64_t magnitude = 0;
  for (std::size_t i = first; i < digits.size(); ++i) {
    const auto digit = static_cast<unsigned>(digits[i] - '0');
    if (digit > 9) return invalid;
    magnitude = magnitude * 10 + digit;
  }
  const std::uint64_t limit = type.largest_positive + (negative ? 1 : 0);
  if (magnitude > limit) return invalid;
  // Unsigned negation and the conversion to a signed type are both modular,
  // which also gives the most negative value of each type.
  return {static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude), true};
}

[[gnu::hot]] IntegerReading read_integer(std::string_view token, IntegerType type) noexcept {
  // Tokens of array elements are mostly this short.
  constexpr std::size_t max_short_length = 8;
  if (!token.empty() && token.size() <= max_short_length) {
    const IntegerReading reading =
        read_short_decimal(load_short(token.data(), token.size()), token.size());
    if (reading.valid) return reading;
  }
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  if (const std::size_t prefix = hex_prefix_length(token); prefix != 0) {
    return read_hex(token.substr(prefix), negative, type);
  }
  return read_decimal(token, negative, type);
}

}  // namespace

// Hot, with the refill: a token cut by a refill is read here right after it.
[[gnu::hot]] IntegerReading read_int32(std::string_view token) noexcept {
  return read_integer(token, int32_type);
}

IntegerReading read_int64(std::string_view token) noexcept {
  return read_integer(token, int64_type);
}

}  // namespace console
