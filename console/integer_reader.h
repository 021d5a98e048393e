#pragma once

// Reads an integer token: an optional "+" or "-", then decimal digits, or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and hexadecimal digits.
//
//   decimal:     must lie in the type's range ("-2147483648" is fine, "2147483648" is not)
//   hexadecimal: at most 8 (32-bit) or 16 (64-bit) significant digits, leading zeros
//                free, taken as a two's-complement pattern; "-" negates it modulo
//                2^32 or 2^64 ("$FFFFFFFF" reads as -1, "-$1" as -1)
//
// Any other token ("", "+", "12abc", "3.0", "1e3", a byte above 127) is invalid.
// Example: read_int32("0x1F") == {31, true}; read_int32("1e3").valid == false.

#include <cstdint>
#include <string_view>

namespace console {

struct IntegerReading {
  std::int64_t value;  // 0 when not valid
  bool valid;
};

IntegerReading read_int32(std::string_view token) noexcept;
IntegerReading read_int64(std::string_view token) noexcept;

}  // namespace console
