#pragma once

// The 80-bit extended real: the programs' own value type, computed with whole
// numbers only, so that every target gives the same bits.
//
//   79   78 ............ 64   63   62 ..................... 0
//  +----+-------------------+----+--------------------------+
//  |sign| biased exponent   | J  | fraction                 |
//  +----+-------------------+----+--------------------------+
//         15 bits, bias 16383      64-bit significand, J the explicit integer bit
//
// A normal value is significand * 2^(biased_exponent - 16383 - 63) with J set;
// biased exponent 0 holds zero and the denormals (significand * 2^(1 - 16383 - 63));
// 0x7FFF holds the infinities (J alone) and the NaNs. Any 80-bit pattern can be
// held; those arithmetic never makes (a nonzero biased exponent without J) are
// taken as NaNs.
//
// The operations are those of the programs, each rounded to nearest, ties to
// even, at a 64-bit significand (extended_rounding.h), giving the bits and the
// faults the x87 floating-point unit gives with a 64-bit significand, round to
// nearest and every exception masked:
//   Extended::from_int64(-3)       -3, exactly
//   Extended::from_double(0.1)     the double's value, exactly
//   divide(10, 4)                  2.5 (a span's sum by its length)
//   store_double(), store_comp()   to a double and to a 64-bit integer (real_store.h)

#include <cstdint>

namespace console {

enum class RealClass { zero, denormal, normal, infinity, not_a_number };

struct Extended {
  static constexpr int exponent_bias = 16383;
  static constexpr std::uint16_t max_biased_exponent = 0x7FFF;
  // The significand's top bit, J: a normal value's leading one.
  static constexpr int significand_top_bit = 63;
  // Value of the least significant significand bit of a denormal: 2^-16445.
  static constexpr int denormal_scale = 1 - exponent_bias - significand_top_bit;
  static constexpr std::uint64_t integer_bit = std::uint64_t{1} << significand_top_bit;

  bool negative = false;
  std::uint16_t biased_exponent = 0;
  std::uint64_t significand = 0;

  static constexpr Extended zero(bool negative) noexcept { return {negative, 0, 0}; }
  static constexpr Extended infinity(bool negative) noexcept {
    return {negative, max_biased_exponent, integer_bit};
  }

  // Exact: every 64-bit integer and every double has an extended value. Zero
  // gives +0; a double's NaN keeps its sign and payload, made quiet.
  // Example: from_int64(INT64_MIN) == {true, 16383 + 63, 2^63}
  static Extended from_int64(std::int64_t value) noexcept;
  static Extended from_double(double value) noexcept;

  // Zero and denormal go by a biased exponent of 0 (a set J bit there is taken
  // at the denormals' scale, as the x87 takes it).
  constexpr RealClass classify() const noexcept {
    if (biased_exponent == max_biased_exponent) {
      return significand == integer_bit ? RealClass::infinity : RealClass::not_a_number;
    }
    if (biased_exponent == 0) return significand == 0 ? RealClass::zero : RealClass::denormal;
    return (significand & integer_bit) != 0 ? RealClass::normal : RealClass::not_a_number;
  }
  constexpr bool is_finite() const noexcept {
    const RealClass kind = classify();
    return kind != RealClass::infinity && kind != RealClass::not_a_number;
  }

  // The exponent of the significand's lowest bit: a finite value is
  // significand * 2^lsb_exponent().
  constexpr int lsb_exponent() const noexcept {
    return biased_exponent == 0 ? denormal_scale
                                : int{biased_exponent} - exponent_bias - significand_top_bit;
  }

  // The same 80 bits.
  friend constexpr bool operator==(const Extended&, const Extended&) noexcept = default;
};

// dividend / divisor, the one rounding of the quotient at 64 bits. A zero
// divisor gives an infinity of the dividend's sign, or for 0 / 0 the NaN the
// x87 makes of an invalid operation (negative, fraction 0x4000000000000000).
// Example: divide(1, 3) is 0xAAAAAAAAAAAAAAAB * 2^-65
Extended divide(std::int64_t dividend, std::uint64_t divisor) noexcept;

}  // namespace console
