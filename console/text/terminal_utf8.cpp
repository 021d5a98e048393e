#include "terminal_utf8.h"

#include <cstring>

#include "cp866.h"

namespace terminal_utf8 {
namespace {

constexpr char unknown_character = '?';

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
char cp866_byte(const unsigned char* sequence, std::size_t length) noexcept {
  char32_t character = sequence[0] & (0x7F >> length);
  for (std::size_t at = 1; at < length; ++at) character = (character << 6) | (sequence[at] & 0x3F);
  if (character < smallest_of_length[length] || character > last_character ||
      (character >= first_surrogate && character <= last_surrogate)) {
    return unknown_character;
  }
  return static_cast<char>(cp866::from_unicode(character));
}

}  // namespace

char* cp866_to_utf8(const char* bytes, std::size_t length, char* out) noexcept {
  for (std::size_t at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      *out++ = static_cast<char>(byte);
      continue;
    }
    // Every character of the upper half lies below U+10000: two or three bytes.
    const char32_t character = cp866::to_unicode(byte);
    if (character < 0x800) {
      *out++ = static_cast<char>(0xC0 | (character >> 6));
    } else {
      *out++ = static_cast<char>(0xE0 | (character >> 12));
      *out++ = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (character & 0x3F));
  }
  return out;
}

std::size_t bytes_written_whole(const char* bytes, std::size_t length,
                                std::size_t written) noexcept {
  char form[max_utf8_length];
  std::size_t taken = 0;
  for (std::size_t at = 0; at < length; ++at) {
    taken += static_cast<std::size_t>(cp866_to_utf8(bytes + at, 1, form) - form);
    if (taken > written) return at;
  }
  return length;
}

TypedLineReader::Converted TypedLineReader::convert(char* out, std::size_t room) noexcept {
  const auto* const raw = reinterpret_cast<const unsigned char*>(raw_);
  std::size_t at = 0;
  std::size_t count = 0;
  bool line_ended = false;
  while (at < raw_end_ && count < room) {
    const std::size_t length = sequence_length(raw[at]);
    if (length == 1) {
      out[count++] = raw_[at++];
      if (out[count - 1] == '\n') {
        line_ended = true;
        break;
      }
      continue;
    }
    if (length == 0) {
      out[count++] = unknown_character;
      ++at;
      continue;
    }
    std::size_t have = 1;
    while (have < length && at + have < raw_end_ && is_continuation(raw[at + have])) ++have;
    if (have < length) {
      // Cut by the end of what was read: the rest is still in the terminal.
      if (at + have == raw_end_ && line_continues_) break;
      out[count++] = unknown_character;  // a sequence broken off
      at += have;
      continue;
    }
    out[count++] = cp866_byte(raw + at, length);
    at += length;
  }
  std::memmove(raw_, raw_ + at, raw_end_ - at);
  raw_end_ -= at;
  return {count, line_ended};
}

}  // namespace terminal_utf8
