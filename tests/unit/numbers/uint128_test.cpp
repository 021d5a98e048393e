/*
 * Tests 128-bit unsigned arithmetic against a slow reference that works on four 32-bit limbs.
 * Operands start as limbs, make() builds the number type from them, and limbs_of() turns each
 * result back so it can be compared with the reference. The typed tests run the same checks on the
 * portable class and, where the compiler has one, on the built-in integer. A last test then
 * compares those two directly on random operands.
 */
#include "uint128.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using console::PortableUint128;

// The reference: four 32-bit limbs, least significant first, with every
// operation done a limb at a time. Shares no code with either implementation.
using Limbs = std::array<std::uint32_t, 4>;

// The low word fills limbs 0 and 1 and the high word limbs 2 and 3, so high 1 and low 0 give {0,
// 0, 1, 0}, which is 2^64.
Limbs limbs_of(std::uint64_t high, std::uint64_t low) {
  return {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
          static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
}

Limbs reference_add(const Limbs& left, const Limbs& right) {
  Limbs sum{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The left limb is widened before the addition, so a column of at most 2 * (2^32 - 1) + 1
    // keeps its carry in the upper half. The carry out of the last limb is dropped, which makes
    // the sum wrap modulo 2^128.
    const std::uint64_t column = std::uint64_t{left[i]} + right[i] + carry;
    sum[i] = static_cast<std::uint32_t>(column);
    carry = column >> 32;
  }
  return sum;
}

// Two's complement: invert each bit and add one. Zero becomes all ones, and the added one carries
// out of the top, so the result is zero again.
Limbs reference_negate(const Limbs& value) {
  Limbs complement{};
  for (std::size_t i = 0; i < 4; ++i) complement[i] = ~value[i];
  return reference_add(complement, {1, 0, 0, 0});
}

Limbs reference_multiply(const Limbs& left, const Limbs& right) {
  Limbs product{};
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    // Products whose place is limb 4 or higher are multiples of 2^128 and are left out.
    for (std::size_t j = 0; i + j < 4; ++j) {
      // The column cannot overflow: (2^32 - 1)^2 plus two more terms of at most 2^32 - 1 comes to
      // 2^64 - 1 at most.
      const std::uint64_t column = std::uint64_t{left[i]} * right[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(column);
      carry = column >> 32;
    }
  }
  return product;
}

bool reference_bit(const Limbs& value, int index) {
  return ((value[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1U) != 0;
}

Limbs reference_shift(const Limbs& value, int count) {  // left for count > 0, else right
  Limbs shifted{};
  for (int i = 0; i < 128; ++i) {
    // Each target bit looks up its source bit, so a left shift by 4 fills bit 4 from bit 0.
    // Sources outside 0 to 127 leave the target bit zero.
    const int from = i - count;
    if (from >= 0 && from < 128 && reference_bit(value, from)) {
      shifted[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
    }
  }
  return shifted;
}

int reference_compare(const Limbs& left, const Limbs& right) {
  // Starts at the most significant limb, since the first difference found from there decides.
  // Testing before decrementing lets the unsigned index stop after limb 0.
  for (std::size_t i = 4; i-- > 0;) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

// Bit by bit, as on paper: the remainder gets one bit of the dividend a round.
void reference_divide(const Limbs& dividend, std::uint32_t divisor, Limbs& quotient,
                      std::uint32_t& remainder) {
  // Quotient bits are set with an or below, so the result has to start at zero. This also means
  // that the quotient must not be the same object as the dividend.
  quotient = {};
  std::uint64_t rest = 0;
  for (int i = 127; i >= 0; --i) {
    // Before this step the rest is below the divisor, so afterwards it is below twice the divisor.
    // It may need 33 bits, hence the 64-bit type, and one subtraction is enough. For 5 / 2 the
    // bits 1, 0, 1 leave rests 1, 0, 1, giving quotient 2 and remainder 1. The divisor must not be
    // zero.
    rest = (rest << 1) | (reference_bit(dividend, i) ? 1U : 0U);
    if (rest >= divisor) {
      rest -= divisor;
      quotient[static_cast<std::size_t>(i / 32)] |= 1U << (i % 32);
    }
  }
  remainder = static_cast<std::uint32_t>(rest);
}

// Building a number relies on its own shift by 64 and its or, so a fault in either shows up in the
// other tests too.
template <typename Number>
Number make(const Limbs& limbs) {
  const std::uint64_t high = (std::uint64_t{limbs[3]} << 32) | limbs[2];
  const std::uint64_t low = (std::uint64_t{limbs[1]} << 32) | limbs[0];
  return (Number{high} << 64) | Number{low};
}

template <typename Number>
Limbs limbs_of(Number value) {
  return limbs_of(static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value));
}

// Operands that reach every carry and borrow: random words, words of all ones
// or all zeros, single bits and their neighbours.
std::vector<Limbs> operands() {
  std::mt19937_64 random(128);
  std::vector<Limbs> values;
  const std::uint64_t words[] = {
      0, 1, 2, 0xFFFF'FFFFU, 0x1'0000'0000U, ~std::uint64_t{0}, std::uint64_t{1} << 63};
  for (const std::uint64_t high : words) {
    for (const std::uint64_t low : words) values.push_back(limbs_of(high, low));
  }
  for (int bit = 0; bit < 128; ++bit) {
    // Each power of two is paired with the number just below it, made by adding minus one. 2^64 -
    // 1, for example, has a full low word, so adding one has to carry into the high word.
    const Limbs power = reference_shift({1, 0, 0, 0}, bit);
    values.push_back(power);
    values.push_back(reference_add(power, reference_negate({1, 0, 0, 0})));
  }
  for (int i = 0; i < 200; ++i) {
    // Random widths too, so that short and long operands meet.
    const std::uint64_t high = i % 2 == 0 ? random() >> (random() % 64) : 0;
    values.push_back(limbs_of(high, random() >> (random() % 64)));
  }
  return values;
}

template <typename Number>
class Uint128Test : public ::testing::Test {};

#if CONSOLE_HAS_BUILTIN_UINT128
using Implementations = ::testing::Types<PortableUint128, console::BuiltinUint128>;
#else
using Implementations = ::testing::Types<PortableUint128>;
#endif
// The list of types must be registered before the first typed test that uses the suite.
TYPED_TEST_SUITE(Uint128Test, Implementations);

// Addition, subtraction and multiplication wrap modulo 2^128, and the order
// is that of the numbers, on every pair of operands.
TYPED_TEST(Uint128Test, ArithmeticAndOrderMatchTheLimbByLimbReference) {
  using Number = TypeParam;
  const std::vector<Limbs> values = operands();
  for (const Limbs& left : values) {
    for (const Limbs& right : values) {
      const Number a = make<Number>(left);
      const Number b = make<Number>(right);
      ASSERT_EQ(limbs_of(a + b), reference_add(left, right));
      // The reference has no subtraction of its own: it adds the negated right operand, so 0 - 1
      // gives all ones, as wrapping requires.
      ASSERT_EQ(limbs_of(a - b), reference_add(left, reference_negate(right)));
      ASSERT_EQ(limbs_of(a * b), reference_multiply(left, right));
      const int order = reference_compare(left, right);
      ASSERT_EQ(a < b, order < 0);
      ASSERT_EQ(a == b, order == 0);
      ASSERT_EQ(a > b, order > 0);
    }
  }
}

TYPED_TEST(Uint128Test, ShiftsBitOperationsAndWidthMatchTheReference) {
  using Number = TypeParam;
  for (const Limbs& limbs : operands()) {
    const Number value = make<Number>(limbs);
    // Counts stop at 127, because shifting the built-in type by its full width or more is
    // undefined.
    for (int count = 0; count < 128; ++count) {
      ASSERT_EQ(limbs_of(value << count), reference_shift(limbs, count)) << count;
      ASSERT_EQ(limbs_of(value >> count), reference_shift(limbs, -count)) << count;
    }
    // The width is the position of the highest set bit plus one, and stays 0 for zero.
    int width = 0;
    for (int i = 0; i < 128; ++i) {
      if (reference_bit(limbs, i)) width = i + 1;
    }
    ASSERT_EQ(bit_width(value), width);
    Limbs inverted{};
    for (std::size_t i = 0; i < 4; ++i) inverted[i] = ~limbs[i];
    ASSERT_EQ(limbs_of(~value), inverted);
    const Limbs mask = limbs_of(0xF0F0'F0F0'F0F0'F0F0U, 0x0123'4567'89AB'CDEFU);
    Limbs both{};
    Limbs either{};
    for (std::size_t i = 0; i < 4; ++i) {
      both[i] = limbs[i] & mask[i];
      either[i] = limbs[i] | mask[i];
    }
    ASSERT_EQ(limbs_of(value & make<Number>(mask)), both);
    ASSERT_EQ(limbs_of(value | make<Number>(mask)), either);
  }
}

TYPED_TEST(Uint128Test, DivisionByA32BitNumberMatchesTheReference) {
  using Number = TypeParam;
  // The divisors run from 1, which must return the dividend unchanged, up to the largest 32-bit
  // value, where a running remainder no longer fits in 32 bits once it is doubled.
  const std::uint32_t divisors[] = {1, 2, 3, 7, 10, 1'000'000'000U, 0x8000'0000U, 0xFFFF'FFFFU};
  for (const Limbs& limbs : operands()) {
    for (const std::uint32_t divisor : divisors) {
      Limbs quotient{};
      std::uint32_t remainder = 0;
      reference_divide(limbs, divisor, quotient, remainder);
      const auto division = divide(make<Number>(limbs), divisor);
      ASSERT_EQ(limbs_of(division.quotient), quotient) << divisor;
      ASSERT_EQ(division.remainder, remainder) << divisor;
    }
  }
}

// The assignments and the increment, as the long division and the rounding
// use them: a quotient built a bit at a time, a carry out of the low half.
TYPED_TEST(Uint128Test, AssignmentsAndIncrementAgreeWithTheOperators) {
  using Number = TypeParam;
  Number built = 0;
  const Limbs pattern = limbs_of(0x8000'0000'0000'0001U, 0xFFFF'FFFF'FFFF'FFFFU);
  // The highest bit goes in first and is shifted by the 127 later rounds into place. The pattern
  // has both end bits set, so a shift too many or too few would show.
  for (int i = 127; i >= 0; --i) {
    built <<= 1;
    if (reference_bit(pattern, i)) built |= 1;
  }
  EXPECT_EQ(limbs_of(built), pattern);
  // The operand is a 64-bit value, so only the low half is filled with ones and the increment must
  // carry into the high half.
  Number carried = ~std::uint64_t{0};
  ++carried;
  EXPECT_EQ(limbs_of(carried), limbs_of(1, 0));
  carried >>= 64;
  EXPECT_EQ(static_cast<std::uint64_t>(carried), 1U);
  // The number is 1 at this point, and adding 2^128 - 1 wraps it to zero.
  carried += ~Number{0};
  EXPECT_EQ(carried, Number{0});
}

#if CONSOLE_HAS_BUILTIN_UINT128
// Where the compiler has its own 128-bit integer, the two paths agree on
// random operands beyond the reference's table, operation by operation.
TEST(Uint128, PortablePathAgreesWithTheBuiltinOne) {
  using console::BuiltinUint128;
  std::mt19937_64 random(2026);
  const auto agree = [](PortableUint128 portable, BuiltinUint128 builtin) {
    return limbs_of(portable) == limbs_of(builtin);
  };
  for (int i = 0; i < 100000; ++i) {
    const Limbs left = limbs_of(random() >> (random() % 64), random() >> (random() % 64));
    const Limbs right = limbs_of(random() >> (random() % 64), random() >> (random() % 64));
    const auto p = make<PortableUint128>(left);
    const auto q = make<PortableUint128>(right);
    const auto b = make<BuiltinUint128>(left);
    const auto c = make<BuiltinUint128>(right);
    const int count = static_cast<int>(random() % 128);
    // Setting the lowest bit keeps the divisor from being zero after it is cut to 32 bits. It also
    // makes these divisors odd; even ones come from the table in the division test.
    const auto divisor = static_cast<std::uint32_t>(random() | 1U);
    ASSERT_TRUE(agree(p + q, b + c));
    ASSERT_TRUE(agree(p - q, b - c));
    ASSERT_TRUE(agree(p * q, b * c));
    ASSERT_TRUE(agree(p << count, b << count));
    ASSERT_TRUE(agree(p >> count, b >> count));
    ASSERT_TRUE(agree(divide(p, divisor).quotient, divide(b, divisor).quotient));
    ASSERT_EQ(divide(p, divisor).remainder, divide(b, divisor).remainder);
    ASSERT_EQ(p < q, b < c);
    ASSERT_EQ(bit_width(p), bit_width(b));
  }
}
#endif

}  // namespace
