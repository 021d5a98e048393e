#pragma once

// Refills of code page 866 bytes from a console that gives its typed text as
// UTF-16 (a Windows console of another code page). Each refill is what a
// Russian console's read gives: one typed line with its CR LF, or the first
// `capacity` bytes of a longer one, counted after the conversion
// (cp866_utf16.h). Nothing typed is lost: units read but not yet converted
// stay for the next refill.
//
//   typed u"Привет, мир\r\n":  read(buffer, 8) -> "\x8F\xE0\xA8\xA2\xA5\xE2, "
//                               read(buffer, 8) -> "\xAC\xA8\xE0\r\n"

#include <array>
#include <cstddef>

namespace cp866 {

// One read: the units or bytes it gave, and the reader's error number (0 for
// none), passed on as it came.
struct ReadResult {
  std::size_t count;
  int error;
};

// One console read of typed UTF-16 units. In line input a read of fewer units
// than asked for has reached the end of the typed line; {0, 0} is the end of
// the input, {0, e} a failure.
class Utf16Source {
 public:
  virtual ~Utf16Source() = default;
  virtual ReadResult read(char16_t* units, std::size_t capacity) noexcept = 0;
};

class TypedUtf16Input {
 public:
  explicit TypedUtf16Input(Utf16Source& source) noexcept : source_(source) {}

  ReadResult read(char* buffer, std::size_t capacity) noexcept;

  // Whether units already read wait for the next refill.
  bool pending() const noexcept { return start_ < end_; }

 private:
  // A refill of 128 bytes takes at most 256 units (each a surrogate pair).
  static constexpr std::size_t pending_capacity = 256;

  Utf16Source& source_;
  std::array<char16_t, pending_capacity> units_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  // The last console read filled its request without reaching the line's end:
  // the rest of the line is waiting, and reading it does not wait for typing.
  bool line_continues_ = false;
};

}  // namespace cp866
