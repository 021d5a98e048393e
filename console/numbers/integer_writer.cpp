#include "integer_writer.h"

#include <cstring>

namespace console {
namespace {

// "00" to "99": two digits at a time halve the divisions.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void write_pair(char* at, std::uint64_t pair) noexcept {
  std::memcpy(at, digit_pairs + 2 * pair, 2);
}

}  // namespace

[[gnu::hot]] char* write_long_magnitude(char* out, std::uint64_t magnitude) noexcept {
  constexpr int max_magnitude_digits = 19;  // 2^64 has 20 digits, 2^63 only 19
  int digits = 1;
  for (std::uint64_t power = 10; digits < max_magnitude_digits && magnitude >= power; power *= 10) {
    ++digits;
  }
  // Right to left, two digits at a time.
  char* const end = out + digits;
  char* at = end;
  while (magnitude >= 100) {
    at -= 2;
    write_pair(at, magnitude % 100);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    write_pair(at - 2, magnitude);
  } else {
    at[-1] = static_cast<char>('0' + magnitude);
  }
  return end;
}

NumberText integer_form(std::int64_t value) noexcept {
  NumberText text;
  text.length =
      static_cast<std::size_t>(write_integer_form(text.bytes.data(), value) - text.bytes.data());
  return text;
}

}  // namespace console
