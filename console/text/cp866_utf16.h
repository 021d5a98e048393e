#pragma once

// Typed UTF-16 text as code page 866 bytes: what a console that does not use
// code page 866 hands over (as UTF-16) becomes the bytes a Russian console
// would have given. One byte per character; a character the code page lacks,
// any character beyond the Basic Multilingual Plane (a surrogate pair) among
// them, becomes '?', and so does a surrogate without its partner.
//
//   u"Да 12\r\n"  ->  "\x84\xA0 12\r\n"
//   u"5€😀"       ->  "5??"
//
// The other way needs no helper: every byte's character (cp866::to_unicode)
// is a single UTF-16 unit.

#include <cstddef>

namespace cp866 {

struct Utf16Conversion {
  std::size_t units_used;
  std::size_t bytes_made;
  bool line_ended;  // the last byte made is a line feed
};

// Converts `count` units into at most `capacity` bytes. Stops after a line
// feed (one call gives at most one line), when `capacity` bytes are made, or
// at the end of the units. When `more_follow`, a high surrogate that ends the
// units is left unused: the rest of its pair is still to come.
Utf16Conversion from_utf16(const char16_t* units, std::size_t count, char* bytes,
                           std::size_t capacity, bool more_follow) noexcept;

}  // namespace cp866
