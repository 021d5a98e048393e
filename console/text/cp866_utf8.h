#pragma once

// UTF-8 text as code page 866 bytes: what is typed at a UTF-8 terminal, and a
// Linux file name, become the bytes a Russian console would give or show. One
// byte per character; a character the code page lacks becomes '?', and so
// does each malformed sequence (an overlong form, a surrogate, a stray
// continuation byte, a sequence broken off).
//
//   first_utf8_character("\xD0\x96z", 3) == {'\x86', 2, false}   // Ж
//   first_utf8_character("\xD0", 1)       == {'?', 1, true}       // Ж cut off
//   from_utf8("тест€", 11, out) == out + 5, out = "\xE2\xA5\xE1\xE2?"

#include <cstddef>

namespace cp866 {

struct Utf8Character {
  char byte;           // its CP866 byte, '?' for none
  std::size_t length;  // the bytes of the text it takes (at least 1)
  bool cut;            // the text ends inside its sequence: more bytes could complete it
};

// The first character of `length` (at least 1) bytes of UTF-8 text.
Utf8Character first_utf8_character(const char* text, std::size_t length) noexcept;

// Converts `length` bytes of UTF-8 text, a sequence cut off at the end being a
// character of its own ('?'), into `out`, which may be `text` itself: the text
// never grows. The end of what was written.
char* from_utf8(const char* text, std::size_t length, char* out) noexcept;

}  // namespace cp866
