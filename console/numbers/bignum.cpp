#include "bignum.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace console {

namespace {

// A broken promise of this library's own code, never a bad input: the message
// names it and the process ends.
[[noreturn]] void broken(const char* promise) noexcept {
  std::fprintf(stderr, "console::Bignum: %s\n", promise);
  std::abort();
}

}  // namespace

void Bignum::require_capacity(std::int64_t limbs) noexcept {
  if (limbs > capacity_limbs) broken("a number wider than Bignum::capacity_limbs");
}

Bignum::Bignum(std::uint64_t value) noexcept {
  limbs_[0] = static_cast<std::uint32_t>(value);
  limbs_[1] = static_cast<std::uint32_t>(value >> 32);
  used_ = 2;
  trim();
}

void Bignum::trim() noexcept {
  while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
}

int Bignum::bit_length() const noexcept {
  if (used_ == 0) return 0;
  return (used_ - 1) * 32 + static_cast<int>(std::bit_width(limbs_[used_ - 1]));
}

bool Bignum::bit(int index) const noexcept {
  if (index < 0 || index / 32 >= used_) return false;
  return ((limbs_[index / 32] >> (index % 32)) & 1U) != 0;
}

bool Bignum::any_bit_below(int index) const noexcept {
  if (index <= 0) return false;
  const int whole = index / 32 < used_ ? index / 32 : used_;
  for (int i = 0; i < whole; ++i) {
    if (limbs_[i] != 0) return true;
  }
  if (whole == used_) return false;
  const std::uint32_t mask = (1U << (index % 32)) - 1U;
  return (limbs_[whole] & mask) != 0;
}

std::uint64_t Bignum::bits(int low, int count) const noexcept {
  if (count < 0 || count > 64) broken("bits() asked for more than 64 bits");
  std::uint64_t result = 0;
  for (int i = count - 1; i >= 0; --i) {
    result = (result << 1) | (bit(low + i) ? 1U : 0U);
  }
  return result;
}

void Bignum::multiply_small(std::uint32_t factor) noexcept {
  std::uint64_t carry = 0;
  for (int i = 0; i < used_; ++i) {
    const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
    limbs_[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    require_capacity(used_ + 1);
    limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }
  trim();
}

void Bignum::add_small(std::uint32_t addend) noexcept {
  std::uint64_t carry = addend;
  for (int i = 0; i < used_ && carry != 0; ++i) {
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) {
    require_capacity(used_ + 1);
    limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }
}

void Bignum::multiply_power(std::uint32_t base, int chunk, int exponent) noexcept {
  std::uint32_t chunk_factor = 1;
  for (int i = 0; i < chunk; ++i) chunk_factor *= base;
  for (; exponent >= chunk; exponent -= chunk) multiply_small(chunk_factor);
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= base;
  if (rest != 1) multiply_small(rest);
}

// 10^9 and 5^13 are the largest powers of 10 and 5 below 2^32.
void Bignum::multiply_pow10(int exponent) noexcept { multiply_power(10, 9, exponent); }
void Bignum::multiply_pow5(int exponent) noexcept { multiply_power(5, 13, exponent); }

void Bignum::shift_left(int bits) noexcept {
  if (used_ == 0 || bits <= 0) return;
  const int whole = bits / 32;
  const int part = bits % 32;
  // Exactly the limbs of the result are written: its top limb is not zero.
  const std::int64_t result_limbs = (std::int64_t{bit_length()} + bits + 31) / 32;
  require_capacity(result_limbs);
  if (part == 0) {
    for (int i = used_ - 1; i >= 0; --i) limbs_[i + whole] = limbs_[i];
  } else {
    if (used_ + whole < result_limbs) limbs_[used_ + whole] = limbs_[used_ - 1] >> (32 - part);
    for (int i = used_ - 1; i > 0; --i) {
      limbs_[i + whole] = (limbs_[i] << part) | (limbs_[i - 1] >> (32 - part));
    }
    limbs_[whole] = limbs_[0] << part;
  }
  for (int i = 0; i < whole; ++i) limbs_[i] = 0;
  used_ = static_cast<int>(result_limbs);
}

void Bignum::shift_right_one() noexcept {
  for (int i = 0; i < used_; ++i) {
    const std::uint32_t next = i + 1 < used_ ? limbs_[i + 1] : 0;
    limbs_[i] = (limbs_[i] >> 1) | (next << 31);
  }
  trim();
}

void Bignum::subtract(const Bignum& other) noexcept {
  // Checked in debug builds only: it costs a comparison in every round of the
  // division. A larger `other` gives a wrong number, but only limbs of *this
  // are written.
  assert(compare(*this, other) >= 0);
  std::int64_t borrow = 0;
  for (int i = 0; i < used_; ++i) {
    std::int64_t difference =
        std::int64_t{limbs_[i]} - borrow - (i < other.used_ ? std::int64_t{other.limbs_[i]} : 0);
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += std::int64_t{1} << 32;
    limbs_[i] = static_cast<std::uint32_t>(difference);
  }
  trim();
}

int compare(const Bignum& left, const Bignum& right) noexcept {
  if (left.used_ != right.used_) return left.used_ < right.used_ ? -1 : 1;
  for (int i = left.used_ - 1; i >= 0; --i) {
    if (left.limbs_[i] != right.limbs_[i]) return left.limbs_[i] < right.limbs_[i] ? -1 : 1;
  }
  return 0;
}

// Binary long division. The quotient is short (the callers scale the dividend
// so that it has about 64 bits), so at most 127 shift-compare-subtract rounds
// are needed, whatever the size of the operands.
Uint128 divide_small_quotient(Bignum& dividend, const Bignum& divisor) noexcept {
  if (divisor.is_zero()) broken("a division by zero");
  const int shift = dividend.bit_length() - divisor.bit_length();
  if (shift < 0) return 0;
  if (shift >= 127) broken("a quotient of 128 bits or more");
  Bignum shifted = divisor;
  shifted.shift_left(shift);
  Uint128 quotient = 0;
  for (int i = shift; i >= 0; --i) {
    quotient <<= 1;
    if (compare(dividend, shifted) >= 0) {
      dividend.subtract(shifted);
      quotient |= 1;
    }
    shifted.shift_right_one();
  }
  return quotient;
}

}  // namespace console
