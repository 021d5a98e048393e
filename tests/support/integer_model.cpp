#include "integer_model.h"

#include "uint128.h"

namespace exact {
namespace {

using console::Uint128;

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

// A pattern of `bits` bits as a two's-complement number.
std::int64_t twos_complement(Uint128 pattern, int bits) {
  const auto low = static_cast<std::uint64_t>(pattern);
  if (bits == 32) return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
  return static_cast<std::int64_t>(low);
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
    if (digits.size() > static_cast<std::size_t>(bits / 4)) return invalid;
    Uint128 pattern = 0;
    for (const char ch : digits) pattern = pattern * 16 + static_cast<unsigned>(hex_value(ch));
    if (negative) pattern = (modulus - pattern) & (modulus - 1);
    return {true, twos_complement(pattern, bits)};
  }

  if (token.empty()) return invalid;
  Uint128 magnitude = 0;
  for (const char ch : token) {
    if (!is_decimal(ch)) return invalid;
    magnitude = magnitude * 10 + static_cast<unsigned>(ch - '0');
    if (magnitude > modulus) magnitude = modulus;  // far beyond the range already
  }
  // From -modulus / 2 to modulus / 2 - 1.
  const Uint128 half_range = modulus >> 1;
  if (negative ? magnitude > half_range : magnitude >= half_range) return invalid;
  return {true, twos_complement(negative ? modulus - magnitude : magnitude, bits)};
}

}  // namespace exact
