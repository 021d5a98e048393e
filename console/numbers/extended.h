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

#include <bit>
#include <cstdint>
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
    const auto encoding = std::bit_cast<Encoding>(value);
    Extended parts;
    parts.significand = (std::uint64_t{encoding.significand_high} << 32) | encoding.significand_low;
    parts.negative = (encoding.top & sign_bit) != 0;
    parts.biased_exponent = encoding.top & max_biased_exponent;
    return parts;
  }

  long double to_long_double() const noexcept {
    const auto top = static_cast<std::uint16_t>(biased_exponent | (negative ? sign_bit : 0U));
    return std::bit_cast<long double>(Encoding{static_cast<std::uint32_t>(significand),
                                               static_cast<std::uint32_t>(significand >> 32),
                                               top,
                                               {}});
  }

 private:
  static constexpr std::uint16_t sign_bit = 0x8000;

  // A long double's bytes in memory, lowest first: the significand, the sign
  // with the biased exponent, then bytes of padding that hold nothing (6 on
  // x86-64, 2 on 32-bit x86). The significand is kept as two 32-bit halves so
  // that the record is no more aligned than a long double on either.
  struct Encoding {
    std::uint32_t significand_low;
    std::uint32_t significand_high;
    std::uint16_t top;
    unsigned char padding[sizeof(long double) - 10];
  };
  static_assert(sizeof(Encoding) == sizeof(long double));
};

}  // namespace console
