#include "integer_writer.h"

#include <cstring>

namespace console {
namespace {

// "00" to "99": two digits at a time halve the divisions.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 2^64 has 20 decimal digits, 2^63 only 19, so the count stops there.
constexpr int max_magnitude_digits = 19;

int digit_count(std::uint64_t magnitude) noexcept {
  int count = 1;
  for (std::uint64_t power = 10; count < max_magnitude_digits && magnitude >= power; power *= 10) {
    ++count;
  }
  return count;
}

}  // namespace

[[gnu::hot]] char* write_integer_form(char* out, std::int64_t value) noexcept {
  // The magnitude is taken in unsigned arithmetic, where 0 - 2^63 is 2^63
  // again, so the most negative value needs no special case.
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  char* const end = out + digit_count(magnitude);
  char* at = end;
  while (magnitude >= 100) {
    at -= 2;
    std::memcpy(at, digit_pairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    std::memcpy(at - 2, digit_pairs + 2 * magnitude, 2);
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
