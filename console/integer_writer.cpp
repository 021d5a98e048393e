#include "integer_writer.h"

namespace console {
namespace {

// 2^63 has 19 decimal digits.
constexpr int max_magnitude_digits = 19;

}  // namespace

NumberText integer_form(std::int64_t value) noexcept {
  NumberText text;
  // The magnitude is taken in unsigned arithmetic, where 0 - 2^63 is 2^63
  // again, so the most negative value needs no special case.
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    text.append('-');
    magnitude = 0 - magnitude;
  }
  char reversed[max_magnitude_digits];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) text.append(reversed[--count]);
  return text;
}

}  // namespace console
