#pragma once

// An unsigned 128-bit integer, arithmetic modulo 2^128, for the exact
// conversions: the quotients of the long division and the rounding of up to
// 128 bits to an 80-bit significand.
//
// Two implementations with one interface. BuiltinUint128 wraps the compiler's
// unsigned __int128, which GCC and Clang have on 64-bit targets only;
// PortableUint128 keeps two 64-bit halves and builds on every target (32-bit
// Windows among them). Uint128 is the builtin one wherever it exists, so the
// 64-bit code is what the compiler makes of __int128 itself. The unit tests
// check both against a computation of their own, and against each other.
// (Abseil's absl::uint128 pairs the same two paths.)
//
// Shift counts are 0..127, as for a built-in integer; the division is by a
// 32-bit divisor, which is all the tests and oracles need.
//
// Example: (Uint128{1} << 64) - 1 == Uint128{~std::uint64_t{0}}
//          bit_width(Uint128{1} << 100) == 101
//          divide(Uint128{1} << 64, 10).remainder == 6   // 2^64 = 18446744073709551616

#include <bit>
#include <compare>
#include <cstdint>

namespace console {

namespace uint128_detail {

// The full product of two 64-bit numbers as its high and low halves, from
// four 32-bit products (the schoolbook method).
struct Product {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr Product multiply_64x64(std::uint64_t left, std::uint64_t right) noexcept {
  constexpr std::uint64_t half_mask = 0xFFFF'FFFFU;
  const std::uint64_t left_low = left & half_mask;
  const std::uint64_t left_high = left >> 32;
  const std::uint64_t right_low = right & half_mask;
  const std::uint64_t right_high = right >> 32;
  const std::uint64_t low_low = left_low * right_low;
  const std::uint64_t low_high = left_low * right_high;
  const std::uint64_t high_low = left_high * right_low;
  const std::uint64_t high_high = left_high * right_high;
  // The middle column: at most three 32-bit numbers, so no carry is lost.
  const std::uint64_t middle = (low_low >> 32) + (low_high & half_mask) + (high_low & half_mask);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & half_mask)};
}

}  // namespace uint128_detail

template <typename Number>
struct Uint128Division {
  Number quotient;
  std::uint32_t remainder;
};

class PortableUint128 {
 public:
  constexpr PortableUint128() noexcept = default;
  constexpr PortableUint128(std::uint64_t low) noexcept : low_(low) {}  // NOLINT: as a built-in

  // The low 64 bits, as a built-in integer converts.
  constexpr explicit operator std::uint64_t() const noexcept { return low_; }

  friend constexpr PortableUint128 operator+(PortableUint128 left, PortableUint128 right) noexcept {
    const std::uint64_t low = left.low_ + right.low_;
    const std::uint64_t carry = low < left.low_ ? 1 : 0;
    return halves(left.high_ + right.high_ + carry, low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 left, PortableUint128 right) noexcept {
    const std::uint64_t borrow = left.low_ < right.low_ ? 1 : 0;
    return halves(left.high_ - right.high_ - borrow, left.low_ - right.low_);
  }
  friend constexpr PortableUint128 operator*(PortableUint128 left, PortableUint128 right) noexcept {
    const uint128_detail::Product low = uint128_detail::multiply_64x64(left.low_, right.low_);
    return halves(low.high + left.high_ * right.low_ + left.low_ * right.high_, low.low);
  }
  friend constexpr PortableUint128 operator&(PortableUint128 left, PortableUint128 right) noexcept {
    return halves(left.high_ & right.high_, left.low_ & right.low_);
  }
  friend constexpr PortableUint128 operator|(PortableUint128 left, PortableUint128 right) noexcept {
    return halves(left.high_ | right.high_, left.low_ | right.low_);
  }
  friend constexpr PortableUint128 operator~(PortableUint128 value) noexcept {
    return halves(~value.high_, ~value.low_);
  }
  friend constexpr PortableUint128 operator<<(PortableUint128 value, int count) noexcept {
    if (count == 0) return value;
    if (count >= 64) return halves(value.low_ << (count - 64), 0);
    return halves((value.high_ << count) | (value.low_ >> (64 - count)), value.low_ << count);
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 value, int count) noexcept {
    if (count == 0) return value;
    if (count >= 64) return halves(0, value.high_ >> (count - 64));
    return halves(value.high_ >> count, (value.low_ >> count) | (value.high_ << (64 - count)));
  }
  friend constexpr bool operator==(PortableUint128, PortableUint128) noexcept = default;
  // The high half first: the order of the members.
  friend constexpr std::strong_ordering operator<=>(PortableUint128,
                                                    PortableUint128) noexcept = default;

  friend constexpr int bit_width(PortableUint128 value) noexcept {
    if (value.high_ != 0) return 64 + static_cast<int>(std::bit_width(value.high_));
    return static_cast<int>(std::bit_width(value.low_));
  }
  // Long division by 32-bit digits, most significant first: each step divides
  // a remainder below `divisor` followed by one digit, which fits 64 bits.
  friend constexpr Uint128Division<PortableUint128> divide(PortableUint128 dividend,
                                                           std::uint32_t divisor) noexcept {
    PortableUint128 quotient;
    std::uint64_t remainder = 0;
    for (int shift = 96; shift >= 0; shift -= 32) {
      const std::uint64_t digit = static_cast<std::uint64_t>(dividend >> shift) & 0xFFFF'FFFFU;
      const std::uint64_t part = (remainder << 32) | digit;
      quotient = quotient | (PortableUint128(part / divisor) << shift);
      remainder = part % divisor;
    }
    return {quotient, static_cast<std::uint32_t>(remainder)};
  }

  constexpr PortableUint128& operator+=(PortableUint128 other) noexcept {
    return *this = *this + other;
  }
  constexpr PortableUint128& operator|=(PortableUint128 other) noexcept {
    return *this = *this | other;
  }
  constexpr PortableUint128& operator<<=(int count) noexcept { return *this = *this << count; }
  constexpr PortableUint128& operator>>=(int count) noexcept { return *this = *this >> count; }
  constexpr PortableUint128& operator++() noexcept { return *this += 1; }

 private:
  static constexpr PortableUint128 halves(std::uint64_t high, std::uint64_t low) noexcept {
    PortableUint128 value;
    value.high_ = high;
    value.low_ = low;
    return value;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
#define CONSOLE_HAS_BUILTIN_UINT128 1

class BuiltinUint128 {
 public:
  constexpr BuiltinUint128() noexcept = default;
  constexpr BuiltinUint128(std::uint64_t low) noexcept : value_(low) {}  // NOLINT: as a built-in

  constexpr explicit operator std::uint64_t() const noexcept {
    return static_cast<std::uint64_t>(value_);
  }

  friend constexpr BuiltinUint128 operator+(BuiltinUint128 left, BuiltinUint128 right) noexcept {
    return of(left.value_ + right.value_);
  }
  friend constexpr BuiltinUint128 operator-(BuiltinUint128 left, BuiltinUint128 right) noexcept {
    return of(left.value_ - right.value_);
  }
  friend constexpr BuiltinUint128 operator*(BuiltinUint128 left, BuiltinUint128 right) noexcept {
    return of(left.value_ * right.value_);
  }
  friend constexpr BuiltinUint128 operator&(BuiltinUint128 left, BuiltinUint128 right) noexcept {
    return of(left.value_ & right.value_);
  }
  friend constexpr BuiltinUint128 operator|(BuiltinUint128 left, BuiltinUint128 right) noexcept {
    return of(left.value_ | right.value_);
  }
  friend constexpr BuiltinUint128 operator~(BuiltinUint128 value) noexcept {
    return of(~value.value_);
  }
  friend constexpr BuiltinUint128 operator<<(BuiltinUint128 value, int count) noexcept {
    return of(value.value_ << count);
  }
  friend constexpr BuiltinUint128 operator>>(BuiltinUint128 value, int count) noexcept {
    return of(value.value_ >> count);
  }
  friend constexpr bool operator==(BuiltinUint128 left, BuiltinUint128 right) noexcept {
    return left.value_ == right.value_;
  }
  friend constexpr std::strong_ordering operator<=>(BuiltinUint128 left,
                                                    BuiltinUint128 right) noexcept {
    if (left.value_ == right.value_) return std::strong_ordering::equal;
    return left.value_ < right.value_ ? std::strong_ordering::less : std::strong_ordering::greater;
  }

  friend constexpr int bit_width(BuiltinUint128 value) noexcept {
    const auto high = static_cast<std::uint64_t>(value.value_ >> 64);
    if (high != 0) return 64 + static_cast<int>(std::bit_width(high));
    return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(value.value_)));
  }
  friend constexpr Uint128Division<BuiltinUint128> divide(BuiltinUint128 dividend,
                                                          std::uint32_t divisor) noexcept {
    return {of(dividend.value_ / divisor), static_cast<std::uint32_t>(dividend.value_ % divisor)};
  }

  constexpr BuiltinUint128& operator+=(BuiltinUint128 other) noexcept {
    return *this = *this + other;
  }
  constexpr BuiltinUint128& operator|=(BuiltinUint128 other) noexcept {
    return *this = *this | other;
  }
  constexpr BuiltinUint128& operator<<=(int count) noexcept { return *this = *this << count; }
  constexpr BuiltinUint128& operator>>=(int count) noexcept { return *this = *this >> count; }
  constexpr BuiltinUint128& operator++() noexcept { return *this += 1; }

 private:
  __extension__ using Value = unsigned __int128;

  static constexpr BuiltinUint128 of(Value value) noexcept {
    BuiltinUint128 result;
    result.value_ = value;
    return result;
  }

  Value value_ = 0;
};

using Uint128 = BuiltinUint128;
#else
#define CONSOLE_HAS_BUILTIN_UINT128 0
using Uint128 = PortableUint128;
#endif

}  // namespace console
