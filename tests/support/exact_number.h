#pragma once

// Exact arithmetic for the test oracles (unit tests and fuzz targets), written
// apart from the console library so that a fault in the library's own big
// numbers cannot hide itself.
//
// BigUint is a plain non-negative whole number of any size; Scaled is
// m * 2^pow2 * 10^pow10, enough to hold every decimal text and every 80-bit
// value exactly and to compare them.
//
// Example: compare(Scaled{BigUint(5), -1, 0}, Scaled{BigUint(25), 0, -1}) == 0  // 2.5 == 2.5

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exact {

class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t value);
  // The decimal digits of `digits` (only '0'..'9').
  static BigUint from_decimal(std::string_view digits);

  bool is_zero() const { return limbs_.empty(); }
  void multiply_small(std::uint32_t factor);
  void add_small(std::uint32_t addend);
  void multiply_pow10(int exponent);  // exponent >= 0
  void multiply_pow5(int exponent);   // exponent >= 0
  void shift_left(int bits);          // bits >= 0
  void add(const BigUint& other);
  void subtract(const BigUint& smaller);  // requires *this >= smaller
  // The decimal digits, without leading zeros ("0" for zero).
  std::string to_decimal() const;

  friend int compare(const BigUint& left, const BigUint& right);

 private:
  void trim();
  // *this * base^exponent, in factors of base^chunk (below 2^32) and one last one.
  void multiply_power(std::uint32_t base, int chunk, int exponent);
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limb
};

int compare(const BigUint& left, const BigUint& right);

struct Scaled {
  BigUint mantissa;
  int pow2 = 0;
  int pow10 = 0;
};

// Sign of left - right.
int compare(const Scaled& left, const Scaled& right);

// True when |a - b| <= tolerance.
bool within(const Scaled& a, const Scaled& b, const Scaled& tolerance);

}  // namespace exact
