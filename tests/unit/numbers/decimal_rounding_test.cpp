#include "decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "exact_decimal.h"
#include "extended.h"
#include "random_extended.h"
#include "x87_oracle.h"

namespace console {

// Readable failure messages: digits and exponent instead of the bytes.
void PrintTo(const RoundedDecimal& value, std::ostream* out) {
  *out << value.digits << "e" << value.exponent;
}

}  // namespace console

namespace {

using console::Extended;
using console::RoundedDecimal;

// A value given by its digits and exponent, trailing zeros folded into the
// exponent, so that differently scaled spellings of one value compare equal.
std::string canonical(std::string digits, int exponent) {
  digits = exact::strip_leading_zeros(digits);
  if (digits == "0") return "0";
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return digits + "e" + std::to_string(exponent);
}

std::string canonical(const RoundedDecimal& value) {
  return canonical(std::to_string(value.digits), value.exponent);
}

// The C library's printing and the tables' inputs take long double values
// of the x87 format.
#if X87_ORACLE

// A value as the C library prints it with `kept` significant digits ("%.*Le"
// rounds the exact value to nearest, ties to even): the text, and its digits
// in the canonical form above.
struct Printed {
  std::string text;
  std::string canonical;
};

Printed printed_digits(const Extended& value, int kept) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.*Le", kept - 1, x87::to_long_double(value));
  std::string digits;
  const char* cursor = printed;
  for (; *cursor != 'e'; ++cursor) {
    if (*cursor != '.') digits += *cursor;
  }
  return {printed, canonical(digits, std::stoi(cursor + 1) - (kept - 1))};
}

struct KeptDigitsCase {
  long double value;
  RoundedDecimal expected;
};

void check_kept_digits(const KeptDigitsCase& row) {
  SCOPED_TRACE(testing::Message() << "value " << static_cast<double>(row.value));
  EXPECT_EQ(console::round_to_kept_digits(x87::to_extended(row.value)), row.expected);
}

TEST(DecimalRoundingTest, KeepsEighteenDigitsOrNineteenJustAboveAPowerOfTen) {
  const KeptDigitsCase rows[] = {
      {0.0L, {0, 0}},
      {1.5L, {150000000000000000, -17}},
      // e = 59, D = 18: floor(59 * 19728 / 65536) = 17 = D - 1 and v < 1.6e18.
      {1000000000000000001.0L, {1000000000000000001, 0}},
      // e = 60, D = 18: 18 digits, the 19th rounded off.
      {1234567890123456789.0L, {123456789012345679, 1}},
      {9223372036854775807.0L, {922337203685477581, 1}},
      // e = 13, D = 4 (floor(13 * 19728 / 65536) = 3): 19 digits below 16000,
      // 18 digits from 1.6 * 10^4 on. 3 * 2^-48 is about 1.07e-14.
      {15999.0L + std::ldexp(3.0L, -48), {1599900000000000001, -14}},
      {16000.0L + std::ldexp(3.0L, -48), {160000000000000000, -13}},
      // Exact ties at the 18th digit go to the even neighbour (e = 58, D = 17).
      {300000000000000000.5L, {300000000000000000, 0}},
      {300000000000000001.5L, {300000000000000002, 0}},
      // 10 - 2^-60 has D = 0 and 18 digits; rounding carries into a new digit.
      {10.0L - std::ldexp(1.0L, -60), {100000000000000000, -16}},
  };
  for (const auto& row : rows) check_kept_digits(row);
}

TEST(DecimalRoundingTest, FixedFormRoundsAtTheSeventeenthDecimalBelowTen) {
  const auto fixed = [](long double value) {
    return console::round_for_fixed_form(x87::to_extended(value));
  };
  EXPECT_EQ(fixed(2.675), (RoundedDecimal{267499999999999982, -17}));
  EXPECT_EQ(fixed(2.675L), (RoundedDecimal{267500000000000000, -17}));
  EXPECT_EQ(fixed(0.004L), (RoundedDecimal{400000000000000, -17}));
  EXPECT_EQ(fixed(4e-18L), (RoundedDecimal{0, -17}));
  EXPECT_EQ(fixed(std::ldexp(1.0L, -57)), (RoundedDecimal{1, -17}));  // 6.9e-18
  EXPECT_EQ(fixed(std::ldexp(1.0L, -58)), (RoundedDecimal{0, -17}));  // 3.5e-18
  EXPECT_EQ(fixed(9.999999999999999999L), (RoundedDecimal{1000000000000000000, -17}));
  // 10 is no longer below 10: 19 significant digits (e = 3, D = 1).
  EXPECT_EQ(fixed(10.0L), (RoundedDecimal{1000000000000000000, -17}));
  EXPECT_EQ(fixed(12.5L), (RoundedDecimal{1250000000000000000, -17}));
  EXPECT_EQ(fixed(16.0L), (RoundedDecimal{160000000000000000, -16}));
  EXPECT_EQ(fixed(std::numeric_limits<long double>::denorm_min()), (RoundedDecimal{0, -17}));
}

#endif  // X87_ORACLE

TEST(DecimalRoundingTest, SecondRoundingDropsDigitsHalfUp) {
  struct Row {
    std::uint64_t digits;
    int count;
    std::uint64_t expected;
  };
  const Row rows[] = {
      {1234567, 0, 1234567},
      {1234567, -3, 1234567},
      {1234567, 2, 12346},
      {1234547, 2, 12345},
      {1234550, 2, 12346},
      {1234650, 2, 12347},
      {5, 1, 1},
      {4, 1, 0},
      {999, 1, 100},
      {999, 3, 1},
      {999, 4, 0},
      {18446744073709551615ULL, 19, 2},
      {18446744073709551615ULL, 20, 0},
      {18446744073709551615ULL, 25, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(console::drop_digits_half_up(row.digits, row.count), row.expected)
        << row.digits << " dropping " << row.count;
  }
  EXPECT_EQ(console::decimal_digit_count(0), 1);
  EXPECT_EQ(console::decimal_digit_count(9), 1);
  EXPECT_EQ(console::decimal_digit_count(10), 2);
  EXPECT_EQ(console::decimal_digit_count(18446744073709551615ULL), 20);
}

#if X87_ORACLE

TEST(DecimalRoundingTest, BinaryExponentCoversNormalsAndDenormals) {
  EXPECT_EQ(console::binary_exponent(x87::to_extended(1.0L)), 0);
  EXPECT_EQ(console::binary_exponent(x87::to_extended(10.0L)), 3);
  EXPECT_EQ(console::binary_exponent(x87::to_extended(0.1L)), -4);
  EXPECT_EQ(console::binary_exponent(x87::to_extended(std::numeric_limits<long double>::max())),
            16383);
  EXPECT_EQ(console::binary_exponent(x87::to_extended(std::numeric_limits<long double>::min())),
            -16382);
  EXPECT_EQ(
      console::binary_exponent(x87::to_extended(std::numeric_limits<long double>::denorm_min())),
      -16445);
}

#endif  // X87_ORACLE

// Seeded random values over the whole exponent range and, more densely,
// around 1, each compared with the exact string oracle.
TEST(DecimalRoundingTest, KeptDigitsMatchExactRoundingOfRandomValues) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 400; ++i) {
    const bool wide = i % 2 == 0;
    const Extended value = wide ? exact::random_extended(random, 0, 0x7FFE)
                                : exact::random_extended(random, 16383 - 80, 16383 + 80);
    const exact::ExactDecimal expected = exact::first_rounding(value);
    const RoundedDecimal got = console::round_to_kept_digits(value);
    ASSERT_EQ(canonical(got), canonical(expected.digits, expected.exponent))
        << "biased exponent " << value.biased_exponent << ", significand " << value.significand;
    ASSERT_EQ(console::binary_exponent(value), exact::binary_exponent(value));
  }
}

#if X87_ORACLE

// The same rounding cross-checked with the C library's exact long double
// printing ("%.*Le" rounds the exact value to nearest, ties to even).
TEST(DecimalRoundingTest, KeptDigitsAgreeWithCLibraryPrinting) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    const Extended value = exact::random_extended(random, 16383 - 200, 16383 + 200);
    const RoundedDecimal got = console::round_to_kept_digits(value);
    const Printed printed = printed_digits(value, console::decimal_digit_count(got.digits));
    ASSERT_EQ(canonical(got), printed.canonical) << printed.text;
  }
}

// The ends of the format, where the exact fractions are widest (see
// Bignum::capacity_limbs): the binade edges at both ends, denormals of several
// widths, and the values next to powers of ten among the smallest, where the
// first guess of D is one low for 10^-4950, 10^-4949, 10^-4933 and 10^-4931.
// Both roundings against the C library's exact printing ("%.*Le" rounds the
// exact value to nearest, ties to even); the fixed form of a value below
// 2^-16000 is 0 at its 17th decimal, above 2^16000 it is the first rounding.
TEST(DecimalRoundingTest, ExtremesOfTheFormatMatchExactRounding) {
  const auto parts = [](std::uint16_t biased_exponent, std::uint64_t significand) {
    Extended value;
    value.biased_exponent = biased_exponent;
    value.significand = significand;
    return value;
  };
  constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
  constexpr std::uint64_t all_ones = ~std::uint64_t{0};
  std::vector<Extended> values = {parts(1, top_bit),       parts(1, all_ones),
                                  parts(2, top_bit),       parts(0x7FFE, top_bit),
                                  parts(0x7FFE, all_ones), parts(0x7FFD, all_ones)};
  for (const int width : {1, 2, 33, 63}) {
    values.push_back(parts(0, std::uint64_t{1} << (width - 1)));
    values.push_back(parts(0, all_ones >> (64 - width)));
  }
  for (const int power : {-4951, -4950, -4949, -4933, -4932, -4931}) {
    const long double nearest = std::strtold(("1e" + std::to_string(power)).c_str(), nullptr);
    for (const long double value :
         {std::nextafter(nearest, 0.0L), nearest, std::nextafter(nearest, 1.0L)}) {
      values.push_back(x87::to_extended(value));
    }
  }
  for (const Extended& value : values) {
    SCOPED_TRACE(testing::Message() << "biased exponent " << value.biased_exponent
                                    << ", significand " << value.significand);
    const RoundedDecimal got = console::round_to_kept_digits(value);
    const Printed printed = printed_digits(value, console::decimal_digit_count(got.digits));
    const std::string& first = printed.canonical;
    ASSERT_EQ(canonical(got), first) << printed.text;
    const bool tiny = console::binary_exponent(value) < -16000;
    ASSERT_EQ(canonical(console::round_for_fixed_form(value)), tiny ? "0" : first);
  }
}

#endif  // X87_ORACLE

TEST(DecimalRoundingTest, FixedFormMatchesExactRoundingOfRandomValues) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 600; ++i) {
    // Mostly below 10, some up to 2^8 and a few tiny ones.
    const int low = i % 10 == 0 ? 0 : 16383 - 70;
    const Extended value = exact::random_extended(random, low, 16383 + 8);
    const exact::ExactDecimal exact_value = exact::exact_decimal(value);
    std::string expected;
    if (exact_value.leading_exponent() < 1) {
      expected = canonical(exact::round_at(exact_value, -17, exact::Tie::to_even), -17);
    } else {
      const exact::ExactDecimal first = exact::first_rounding(value);
      expected = canonical(first.digits, first.exponent);
    }
    ASSERT_EQ(canonical(console::round_for_fixed_form(value)), expected)
        << "biased exponent " << value.biased_exponent << ", significand " << value.significand;
  }
}

}  // namespace
