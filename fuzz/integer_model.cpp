/*
 * Reads a token as a signed integer of the given width, in 128-bit arithmetic so that range checks
 * see exact values. The sign comes off first, then the prefix picks the path: hex digits form a
 * bit pattern read as two's complement, while decimal digits form a magnitude that must fit the
 * signed range. A refused token gives value 0.
 */
#include "integer_model.h"

namespace fuzz {
namespace {

__extension__ using Int128 = __int128;
__extension__ using Uint128 = unsigned __int128;

bool is_decimal(char ch) { return ch >= '0' && ch <= '9'; }

int hex_value(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::size_t hex_prefix_length(std::string_view rest) {
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return 2;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) return 1;
  return 0;
}

}  // namespace

IntegerModel model_integer(std::string_view token, int bits) {
  constexpr IntegerModel invalid{false, 0};
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  const std::size_t prefix = hex_prefix_length(token);
  const Uint128 modulus = Uint128{1} << bits;

  if (prefix != 0) {
    std::string_view digits = token.substr(prefix);
    if (digits.empty()) return invalid;
    for (const char ch : digits) {
      if (hex_value(ch) < 0) return invalid;
    }
    while (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
    // Leading zeros are already gone, so 32 bits allow eight significant digits and the pattern
    // stays below the modulus.
    if (digits.size() > static_cast<std::size_t>(bits / 4)) return invalid;
    Uint128 pattern = 0;
    for (const char ch : digits) pattern = pattern * 16 + static_cast<unsigned>(hex_value(ch));
    // The remainder brings a zero pattern back from the modulus to 0; with 32 bits, -$FFFFFFFF
    // gives 1.
    if (negative) pattern = (modulus - pattern) % modulus;
    // The pattern as a two's-complement number of `bits` bits.
    const Int128 value =
        pattern >= modulus / 2 ? Int128(pattern) - Int128(modulus) : Int128(pattern);
    return {true, static_cast<std::int64_t>(value)};
  }

  if (token.empty()) return invalid;
  Uint128 magnitude = 0;
  for (const char ch : token) {
    if (!is_decimal(ch)) return invalid;
    magnitude = magnitude * 10 + static_cast<unsigned>(ch - '0');
    // Capping keeps a long token from wrapping the 128 bits; the modulus itself is out of range
    // with either sign.
    if (magnitude > modulus) magnitude = modulus;  // far beyond the range already
  }
  const Int128 value = negative ? -Int128(magnitude) : Int128(magnitude);
  const Int128 lowest = -Int128(modulus / 2);
  const Int128 highest = Int128(modulus / 2) - 1;
  if (value < lowest || value > highest) return invalid;
  return {true, static_cast<std::int64_t>(value)};
}

}  // namespace fuzz
