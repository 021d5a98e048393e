#pragma once

// A non-negative whole number of up to `Bignum::capacity_bits` bits, kept in a
// fixed array so that exact conversions between decimal text and 80-bit reals
// never allocate. Only the operations those conversions need are here.
//
// Every operation that makes a number longer checks the capacity, in every
// build, and so do bits() and the division their promises. The bound below is
// proved for every input the readers and writers can be given, so breaking it
// is a fault of this library, not an input it could report as a value: the
// process then ends at once with a message on standard error (std::abort),
// never writing past the array or going on with a wrong number.
//
// Example: Bignum n(3); n.multiply_pow10(2); n.shift_left(1);  // n == 600

#include <array>
#include <cstdint>

#include "uint128.h"

namespace console {

class Bignum {
 public:
  // The widest numbers formed, with v an 80-bit magnitude (m * 2^s, m < 2^64,
  // -16445 <= s <= 16320) and a real token of at most 64 characters:
  //   writers (decimal_rounding.cpp): the fraction v * 10^-D (D = floor(log10 v))
  //     as numerator / denominator, times 10^18 before the division. For the
  //     smallest values the denominator is 2^16445, or 10 * 2^16445 when the
  //     first guess of D was one low; that happens only when the binade of v
  //     holds 10^D, so the fraction is then below 2. The numerator stays below
  //     max(10 * 2^16445, 2 * 10 * 2^16445) * 10^18 = 2 * 10^19 * 2^16445
  //     < 2^16510. At the top, 2^16384 * 10^18 < 2^16444.
  //   reader (real_reader.cpp): at most 64 significant digits d and, by its
  //     magnitude bounds, d + q <= 4933 and d + q >= -4950 (q the exponent):
  //     digits * 5^q < 2^64 * 5^4933 < 2^11519, and 5^-q <= 5^5014 scaled by
  //     2^66 for the division, below 2^11708.
  // So 16510 bits are needed: 516 limbs of 32 bits (16512 bits) hold them.
  static constexpr int capacity_limbs = 516;
  static constexpr int capacity_bits = capacity_limbs * 32;

  Bignum() noexcept = default;
  explicit Bignum(std::uint64_t value) noexcept;

  bool is_zero() const noexcept { return used_ == 0; }
  int bit_length() const noexcept;
  bool bit(int index) const noexcept;
  // True when any bit below `index` is set.
  bool any_bit_below(int index) const noexcept;
  // `count` (at most 64) bits starting at bit `low`, as a number.
  std::uint64_t bits(int low, int count) const noexcept;

  void multiply_small(std::uint32_t factor) noexcept;
  void add_small(std::uint32_t addend) noexcept;
  void multiply_pow10(int exponent) noexcept;  // exponent >= 0
  void multiply_pow5(int exponent) noexcept;   // exponent >= 0
  void shift_left(int bits) noexcept;          // bits >= 0
  void shift_right_one() noexcept;
  // Requires *this >= other.
  void subtract(const Bignum& other) noexcept;

  friend int compare(const Bignum& left, const Bignum& right) noexcept;

  // Divides `dividend` by `divisor` in place: `dividend` becomes the remainder
  // and the quotient is returned. The quotient must be below 2^127.
  friend Uint128 divide_small_quotient(Bignum& dividend, const Bignum& divisor) noexcept;

 private:
  void trim() noexcept;
  // *this * base^exponent, in factors of base^chunk (below 2^32) and one last
  // smaller factor.
  void multiply_power(std::uint32_t base, int chunk, int exponent) noexcept;
  // Ends the process when a number of `limbs` limbs would not fit.
  static void require_capacity(std::int64_t limbs) noexcept;

  std::array<std::uint32_t, capacity_limbs> limbs_{};
  int used_ = 0;  // limbs in use; limbs_[used_ - 1] != 0 unless zero
};

int compare(const Bignum& left, const Bignum& right) noexcept;
Uint128 divide_small_quotient(Bignum& dividend, const Bignum& divisor) noexcept;

}  // namespace console
