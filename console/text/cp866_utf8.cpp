#include "cp866_utf8.h"

#include "cp866.h"

namespace cp866 {
namespace {

constexpr char missing = '?';

bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// The length of the sequence a byte starts, 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) noexcept {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, C0 and C1 (only ever overlong), beyond F4
}

// The smallest character each length may carry: a longer form is overlong.
constexpr char32_t smallest_of_length[] = {0, 0, 0x80, 0x800, 0x10000};
constexpr char32_t last_character = 0x10FFFF;
constexpr char32_t first_surrogate = 0xD800;
constexpr char32_t last_surrogate = 0xDFFF;

// The CP866 byte of a whole sequence, '?' for a malformed one.
char byte_of_sequence(const unsigned char* sequence, std::size_t length) noexcept {
  char32_t character = sequence[0] & (0x7F >> length);
  for (std::size_t at = 1; at < length; ++at) character = (character << 6) | (sequence[at] & 0x3F);
  if (character < smallest_of_length[length] || character > last_character ||
      (character >= first_surrogate && character <= last_surrogate)) {
    return missing;
  }
  return static_cast<char>(from_unicode(character));
}

}  // namespace

Utf8Character first_utf8_character(const char* text, std::size_t length) noexcept {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
  const std::size_t wanted = sequence_length(bytes[0]);
  if (wanted == 1) return {text[0], 1, false};
  if (wanted == 0) return {missing, 1, false};
  std::size_t have = 1;
  while (have < wanted && have < length && is_continuation(bytes[have])) ++have;
  if (have < wanted) return {missing, have, have == length};
  return {byte_of_sequence(bytes, wanted), wanted, false};
}

char* from_utf8(const char* text, std::size_t length, char* out) noexcept {
  std::size_t at = 0;
  while (at < length) {
    const Utf8Character character = first_utf8_character(text + at, length - at);
    at += character.length;
    *out++ = character.byte;
  }
  return out;
}

}  // namespace cp866
