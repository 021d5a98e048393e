#pragma once

// The 80-bit extended real of the x87 floating-point unit, taken apart.
//
//   79   78 ............ 64   63   62 ..................... 0
//  +----+-------------------+----+--------------------------+
//  |sign| biased exponent   | J  | fraction                 |
//  +----+-------------------+----+--------------------------+
//         15 bits, bias 16383      64-bit significand, J the explicit integer bit
//
// A normal value is significand * 2^(biased_exponent - 16383 - 63) with J set;
// biased exponent 0 holds zero and the denormals (significand * 2^(1 - 16383 - 63));
// 0x7FFF holds the infinities (fraction 0) and the NaNs.

#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format (64-bit significand)");

namespace console {

struct Extended {
  static constexpr int exponent_bias = 16383;
  static constexpr std::uint16_t max_biased_exponent = 0x7FFF;
  // Value of the least significant significand bit of a denormal: 2^-16445.
  static constexpr int denormal_scale = 1 - exponent_bias - 63;

  bool negative = false;
  std::uint16_t biased_exponent = 0;
  std::uint64_t significand = 0;

  static Extended from(long double value) noexcept {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, sizeof value);
    Extended parts;
    std::memcpy(&parts.significand, bytes, 8);
    const std::uint16_t top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    parts.negative = (top & 0x8000U) != 0;
    parts.biased_exponent = top & 0x7FFFU;
    return parts;
  }

  long double to_long_double() const noexcept {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    const std::uint16_t top =
        static_cast<std::uint16_t>(biased_exponent | (negative ? 0x8000U : 0U));
    bytes[8] = static_cast<unsigned char>(top & 0xFFU);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
};

}  // namespace console
