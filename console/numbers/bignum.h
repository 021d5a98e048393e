#pragma once

// A non-negative whole number of up to `Bignum::capacity_bits` bits, kept in a
// fixed array so that exact conversions between decimal text and 80-bit reals
// never allocate. Only the operations those conversions need are here.
//
// Example: Bignum n(3); n.multiply_pow10(2); n.shift_left(1);  // n == 600

#include <array>
#include <cstdint>

namespace console {

// A 128-bit unsigned integer (a compiler extension of GCC and Clang).
__extension__ using Uint128 = unsigned __int128;

class Bignum {
 public:
  // Large enough for 10^5184 * 2^64 and for 2^16445 * 10^4970, the widest
  // numbers the real reader and the real writers form.
  static constexpr int capacity_limbs = 600;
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
  void multiply_pow10(int exponent) noexcept;
  void shift_left(int bits) noexcept;
  void shift_right_one() noexcept;
  // Requires *this >= other.
  void subtract(const Bignum& other) noexcept;

  friend int compare(const Bignum& left, const Bignum& right) noexcept;

  // Divides `dividend` by `divisor` in place: `dividend` becomes the remainder
  // and the quotient is returned. The quotient must be below 2^127.
  friend Uint128 divide_small_quotient(Bignum& dividend, const Bignum& divisor) noexcept;

 private:
  void trim() noexcept;

  std::array<std::uint32_t, capacity_limbs> limbs_{};
  int used_ = 0;  // limbs in use; limbs_[used_ - 1] != 0 unless zero
};

int compare(const Bignum& left, const Bignum& right) noexcept;
Uint128 divide_small_quotient(Bignum& dividend, const Bignum& divisor) noexcept;

}  // namespace console
