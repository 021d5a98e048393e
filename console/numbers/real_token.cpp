#include "real_token.h"

#include <algorithm>
#include <cstddef>

namespace console {

namespace {

bool is_digit(char ch) noexcept { return ch >= '0' && ch <= '9'; }
bool is_sign(char ch) noexcept { return ch == '+' || ch == '-'; }

}  // namespace

// One left-to-right pass. Each part stops at the first character that cannot
// continue it; the token is valid only when the parts together cover it all.
// Bytes above 127 are never digits, signs, points or markers, so they always
// end the scan as the offending character.
RealToken scan_real_token(std::string_view token) noexcept {
  RealToken result;
  const std::size_t size = token.size();
  std::size_t at = 0;

  if (at < size && is_sign(token[at])) {
    result.negative = token[at] == '-';
    ++at;
  }
  // A lone sign (and the empty token) is the one shape with no part at all.
  if (at == size) return result;

  const std::size_t integer_start = at;
  while (at < size && is_digit(token[at])) ++at;
  result.integer_digits = token.substr(integer_start, at - integer_start);

  if (at < size && token[at] == '.') {
    ++at;
    const std::size_t fraction_start = at;
    while (at < size && is_digit(token[at])) ++at;
    result.fraction_digits = token.substr(fraction_start, at - fraction_start);
  }

  if (at < size && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    bool exponent_negative = false;
    if (at < size && is_sign(token[at])) {
      exponent_negative = token[at] == '-';
      ++at;
    }
    if (at == size || !is_digit(token[at])) return result;  // "1e", "1e+", "1ex"
    std::int64_t magnitude = 0;
    while (at < size && is_digit(token[at])) {
      // magnitude <= exponent_limit, so the product cannot leave int64.
      magnitude = std::min(RealToken::exponent_limit, magnitude * 10 + (token[at] - '0'));
      ++at;
    }
    result.exponent = exponent_negative ? -magnitude : magnitude;
  }

  result.valid = at == size;
  return result;
}

}  // namespace console
