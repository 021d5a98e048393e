#pragma once

#include <string>

namespace convertor {

// Turns the Cyrillic letters of a Windows-1251 text into the CP866 bytes of the
// same letters, so that a text console showing CP866 displays them correctly.
// The result has exactly the length of the input; the caller's text is copied,
// never changed.
//
//   0xC0..0xEF (А..п) -> byte - 0x40     0xF0..0xFF (р..я) -> byte - 0x10
//   every other byte (ASCII, Ё 0xA8, ё 0xB8, № 0xB9, ...) is left as it is.
//
// Example: cyr_to_oem("\xC0\xFF") == "\x80\xEF".
std::string cyr_to_oem(std::string text);

}  // namespace convertor
