/*
 * Converts CP866 bytes to UTF-8 by bit arithmetic on their code points, and typed UTF-8 back to
 * CP866 out of a small raw buffer. The output side keeps no state: bytes_written_whole repeats the
 * conversion to turn a count of UTF-8 bytes into one of CP866 bytes. The input side shares its
 * buffer with refill, which appends at raw_end_ what convert takes from the front.
 */
#include "terminal_utf8.h"

#include <cstring>

#include "cp866.h"
#include "cp866_utf8.h"

namespace terminal_utf8 {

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
    // For "\x8B\xB9" (forms of 2 and 3 bytes) and written = 4, taken is 2, then 5, so the result
    // is 1.
    if (taken > written) return at;
  }
  return length;
}

TypedLineReader::Converted TypedLineReader::convert(char* out, std::size_t room) noexcept {
  std::size_t at = 0;
  std::size_t count = 0;
  bool line_ended = false;
  while (at < raw_end_ && count < room) {
    const cp866::Utf8Character character = cp866::first_utf8_character(raw_ + at, raw_end_ - at);
    // Cut by the end of what was read: the rest is still in the terminal.
    if (character.cut && line_continues_) break;
    out[count++] = character.byte;
    at += character.length;
    if (character.byte == '\n') {
      line_ended = true;
      break;
    }
  }
  // What stays unconverted must start at raw_[0] again for the next call; the two ranges can
  // overlap, which memcpy does not allow.
  std::memmove(raw_, raw_ + at, raw_end_ - at);
  raw_end_ -= at;
  return {count, line_ended};
}

}  // namespace terminal_utf8
