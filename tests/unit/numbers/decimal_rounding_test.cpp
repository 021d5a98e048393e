#include "decimal_rounding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bits80.h"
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

using bits80::minus;
using bits80::Named80;
using bits80::plus;

// The tables' values are written out bit for bit (bits80.h), with the number
// each stands for. Where the C library's long double is the x87 format, its
// exact printing is a second check of the same rows.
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

#endif  // X87_ORACLE

// The first rounding of a value as a row expects it, checked against the
// exact oracle and, where there is one, the C library's printing.
// A zero has no digits to round: it keeps 0.
void expect_first_rounding(const Extended& value, const RoundedDecimal& got) {
  if (value.significand == 0) {
    EXPECT_EQ(got.digits, 0U);
    return;
  }
  const exact::ExactDecimal expected = exact::first_rounding(value);
  EXPECT_EQ(canonical(got), canonical(expected.digits, expected.exponent));
#if X87_ORACLE
  const Printed printed = printed_digits(value, console::decimal_digit_count(got.digits));
  EXPECT_EQ(canonical(got), printed.canonical) << printed.text;
#endif
}

struct KeptDigitsCase {
  Named80 value;
  RoundedDecimal expected;
};

void check_kept_digits(const KeptDigitsCase& row) {
  SCOPED_TRACE(testing::Message() << "value " << row.value.name);
  const RoundedDecimal got = console::round_to_kept_digits(row.value.value());
  EXPECT_EQ(got, row.expected);
  expect_first_rounding(row.value.value(), got);
  EXPECT_EQ(bits80::name_mismatch(row.value), "");
}

TEST(DecimalRoundingTest, KeepsEighteenDigitsOrNineteenJustAboveAPowerOfTen) {
  const KeptDigitsCase rows[] = {
      {{"0", {plus, 0x0000, 0x0000000000000000}}, {0, 0}},
      {{"1.5", {plus, 0x3FFF, 0xC000000000000000}}, {150000000000000000, -17}},
      // e = 59, D = 18: floor(59 * 19728 / 65536) = 17 = D - 1 and v < 1.6e18.
      {{"1000000000000000001", {plus, 0x403A, 0xDE0B6B3A76400010}}, {1000000000000000001, 0}},
      // e = 60, D = 18: 18 digits, the 19th rounded off.
      {{"1234567890123456789", {plus, 0x403B, 0x891087A3EF4C08A8}}, {123456789012345679, 1}},
      {{"9223372036854775807", {plus, 0x403D, 0xFFFFFFFFFFFFFFFE}}, {922337203685477581, 1}},
      // e = 13, D = 4 (floor(13 * 19728 / 65536) = 3): 19 digits below 16000,
      // 18 digits from 1.6 * 10^4 on. 3 * 2^-48 is about 1.07e-14.
      {{"15999 + 3 * 2^-48", {plus, 0x400C, 0xF9FC00000000000C}}, {1599900000000000001, -14}},
      {{"16000 + 3 * 2^-48", {plus, 0x400C, 0xFA0000000000000C}}, {160000000000000000, -13}},
      // Exact ties at the 18th digit go to the even neighbour (e = 58, D = 17).
      {{"300000000000000000.5", {plus, 0x4039, 0x853A0D2313C00010}}, {300000000000000000, 0}},
      {{"300000000000000001.5", {plus, 0x4039, 0x853A0D2313C00030}}, {300000000000000002, 0}},
      // 10 - 2^-60 has D = 0 and 18 digits; rounding carries into a new digit.
      {{"10 - 2^-60", {plus, 0x4002, 0x9FFFFFFFFFFFFFFF}}, {100000000000000000, -16}},
  };
  for (const auto& row : rows) check_kept_digits(row);
}

TEST(DecimalRoundingTest, FixedFormRoundsAtTheSeventeenthDecimalBelowTen) {
  const KeptDigitsCase rows[] = {
      {{"double 2.675", {plus, 0x4000, 0xAB33333333333000}}, {267499999999999982, -17}},
      {{"2.675", {plus, 0x4000, 0xAB33333333333333}}, {267500000000000000, -17}},
      {{"0.004", {plus, 0x3FF7, 0x83126E978D4FDF3B}}, {400000000000000, -17}},
      {{"4e-18", {plus, 0x3FC5, 0x9392EE8E921D5D07}}, {0, -17}},
      {{"2^-57, about 6.9e-18", {plus, 0x3FC6, 0x8000000000000000}}, {1, -17}},
      {{"2^-58, about 3.5e-18", {plus, 0x3FC5, 0x8000000000000000}}, {0, -17}},
      {{"9.999999999999999999", {plus, 0x4002, 0x9FFFFFFFFFFFFFFF}}, {1000000000000000000, -17}},
      // 10 is not below 10: 19 significant digits (e = 3, D = 1).
      {{"10", {plus, 0x4002, 0xA000000000000000}}, {1000000000000000000, -17}},
      {{"12.5", {plus, 0x4002, 0xC800000000000000}}, {1250000000000000000, -17}},
      {{"16", {plus, 0x4003, 0x8000000000000000}}, {160000000000000000, -16}},
      {{"the smallest denormal", {plus, 0x0000, 0x0000000000000001}}, {0, -17}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(console::round_for_fixed_form(row.value.value()), row.expected)
        << "value " << row.value.name;
    EXPECT_EQ(bits80::name_mismatch(row.value), "");
  }
}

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

TEST(DecimalRoundingTest, BinaryExponentCoversNormalsAndDenormals) {
  const struct {
    Named80 value;
    int expected;
  } rows[] = {
      {{"1", {plus, 0x3FFF, 0x8000000000000000}}, 0},
      {{"10", {plus, 0x4002, 0xA000000000000000}}, 3},
      {{"0.1", {plus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}}, -4},
      {{"-0.1", {minus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}}, -4},
      {{"the largest", {plus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}}, 16383},
      {{"the smallest normal", {plus, 0x0001, 0x8000000000000000}}, -16382},
      {{"the largest denormal", {plus, 0x0000, 0x7FFFFFFFFFFFFFFF}}, -16383},
      {{"the smallest denormal", {plus, 0x0000, 0x0000000000000001}}, -16445},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(console::binary_exponent(row.value.value()), row.expected) << row.value.name;
    EXPECT_EQ(bits80::name_mismatch(row.value), "");
  }
}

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

#endif  // X87_ORACLE

// The ends of the format, where the exact fractions are widest (see
// Bignum::capacity_limbs): the binade edges at both ends, denormals of several
// widths, and the values next to powers of ten among the smallest, where the
// first guess of D is one low for 10^-4950, 10^-4949, 10^-4933 and 10^-4931.
// Both roundings against the exact oracle (and the C library's printing where
// it prints the x87 format); the fixed form of a value below 2^-16000 is 0 at
// its 17th decimal, above 2^16000 it is the first rounding.
TEST(DecimalRoundingTest, ExtremesOfTheFormatMatchExactRounding) {
  const auto parts = [](std::uint16_t biased_exponent, std::uint64_t significand) {
    return Named80{"", {plus, biased_exponent, significand}};
  };
  constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
  constexpr std::uint64_t all_ones = ~std::uint64_t{0};
  std::vector<Named80> values = {parts(1, top_bit),       parts(1, all_ones),
                                 parts(2, top_bit),       parts(0x7FFE, top_bit),
                                 parts(0x7FFE, all_ones), parts(0x7FFD, all_ones)};
  for (const int width : {1, 2, 33, 63}) {
    values.push_back(parts(0, std::uint64_t{1} << (width - 1)));
    values.push_back(parts(0, all_ones >> (64 - width)));
  }
  // Each power of ten, the nearest value to it and its two neighbours.
  const Named80 near_powers_of_ten[] = {
      {"below 1e-4951", {plus, 0x0000, 0x0000000000000000}},
      {"1e-4951", {plus, 0x0000, 0x0000000000000000}},
      {"above 1e-4951", {plus, 0x0000, 0x0000000000000001}},
      {"below 1e-4950", {plus, 0x0000, 0x0000000000000002}},
      {"1e-4950", {plus, 0x0000, 0x0000000000000003}},
      {"above 1e-4950", {plus, 0x0000, 0x0000000000000004}},
      {"below 1e-4949", {plus, 0x0000, 0x000000000000001A}},
      {"1e-4949", {plus, 0x0000, 0x000000000000001B}},
      {"above 1e-4949", {plus, 0x0000, 0x000000000000001C}},
      {"below 1e-4933", {plus, 0x0000, 0x03CEA0C74B752264}},
      {"1e-4933", {plus, 0x0000, 0x03CEA0C74B752265}},
      {"above 1e-4933", {plus, 0x0000, 0x03CEA0C74B752266}},
      {"below 1e-4932", {plus, 0x0000, 0x261247C8F29357EF}},
      {"1e-4932", {plus, 0x0000, 0x261247C8F29357F0}},
      {"above 1e-4932", {plus, 0x0000, 0x261247C8F29357F1}},
      {"below 1e-4931", {plus, 0x0002, 0xBE5B66ECBCE0B7B0}},
      {"1e-4931", {plus, 0x0002, 0xBE5B66ECBCE0B7B1}},
      {"above 1e-4931", {plus, 0x0002, 0xBE5B66ECBCE0B7B2}},
  };
  values.insert(values.end(), std::begin(near_powers_of_ten), std::end(near_powers_of_ten));
  for (const Named80& row : values) {
    SCOPED_TRACE(testing::Message() << row.name << " " << bits80::describe(row.bits));
    EXPECT_EQ(bits80::name_mismatch(row), "");
    const Extended value = row.value();
    const RoundedDecimal got = console::round_to_kept_digits(value);
    expect_first_rounding(value, got);
    const bool tiny = console::binary_exponent(value) < -16000;
    EXPECT_EQ(canonical(console::round_for_fixed_form(value)), tiny ? "0" : canonical(got));
  }
}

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
