#pragma once

// The 64-bit binary floating-point format (IEEE 754 binary64, a double), as
// the conversions into and out of the extended format take it apart:
//
//   63   62 ........ 52   51 ............................ 0
//  +----+---------------+----------------------------------+
//  |sign| biased exp.   | fraction                         |
//  +----+---------------+----------------------------------+
//         11 bits, bias 1023   52 bits; the integer bit is implied
//
// A normal value is (2^52 + fraction) * 2^(biased - 1023 - 52); biased
// exponent 0 holds zero and the denormals (fraction * 2^-1074); 0x7FF holds
// the infinities (fraction 0) and the NaNs, quiet when the fraction's top bit
// is set.

#include <cstdint>

namespace console::double_format {

constexpr int precision = 53;  // significant bits, the implied one among them
constexpr int fraction_bits = precision - 1;
constexpr int bias = 1023;
constexpr std::uint64_t max_biased = 0x7FF;
constexpr int denormal_scale = 1 - bias - fraction_bits;  // the last bit of a denormal: 2^-1074
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << (fraction_bits - 1);
constexpr int sign_shift = 63;

}  // namespace console::double_format
