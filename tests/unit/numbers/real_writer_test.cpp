#include "real_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "exact_decimal.h"
#include "extended.h"
#include "random_extended.h"
#include "real_forms.h"
#include "x87_oracle.h"

namespace {

using console::Extended;
using exact::ExactDecimal;
using exact::expected_exponent_layout;
using exact::expected_fixed_text;
using exact::four_digit_exponent;
using exact::Tie;

// The tables' inputs are long double values of the x87 format.
#if X87_ORACLE

constexpr long double infinity = std::numeric_limits<long double>::infinity();

std::string blanks(int count) { return std::string(count, ' '); }

// --- Checkers ----------------------------------------------------------------

void expect_default(long double value, const std::string& expected) {
  EXPECT_EQ(console::default_real_form(x87::to_extended(value)).view(), expected)
      << "value " << static_cast<double>(value);
}

struct FixedCase {
  long double value;
  int width;
  int decimals;
  std::string expected;
};

void expect_fixed(const FixedCase& row) {
  EXPECT_EQ(console::fixed_real_form(x87::to_extended(row.value), row.width, row.decimals).view(),
            row.expected)
      << "value " << static_cast<double>(row.value) << ", width " << row.width << ", decimals "
      << row.decimals;
}

struct LayoutCase {
  long double value;
  int digits;
  std::string expected;
};

void expect_layout(const LayoutCase& row) {
  EXPECT_EQ(console::exponent_layout(x87::to_extended(row.value), row.digits).view(), row.expected)
      << "value " << static_cast<double>(row.value) << ", digits " << row.digits;
}

// --- Default real form -------------------------------------------------------

TEST(RealWriterTest, DefaultFormWritesTheSignMantissaAndFourDigitExponent) {
  expect_default(1.5L, " 1.50000000000000E+0000");
  expect_default(-0.1L, "-1.00000000000000E-0001");
  expect_default(0.1, " 1.00000000000000E-0001");
  expect_default(0.0L, " 0.00000000000000E+0000");
  expect_default(-0.0L, "-0.00000000000000E+0000");
  expect_default(255.0L, " 2.55000000000000E+0002");
  expect_default(-5.0L, "-5.00000000000000E+0000");
  expect_default(42.0L, " 4.20000000000000E+0001");
  expect_default(123456789.0L, " 1.23456789000000E+0008");
  expect_default(0.000123L, " 1.23000000000000E-0004");
  expect_default(1e100L, " 1.00000000000000E+0100");
  expect_default(1e-100L, " 1.00000000000000E-0100");
  expect_default(static_cast<long double>(-9223372036854775807LL - 1), "-9.22337203685478E+0018");
}

TEST(RealWriterTest, DefaultFormRoundsTheFirstDecimalHalfUpAtTheSixteenthDigit) {
  // Exact 16-digit integers: ties to even would give ...00 and ...02.
  expect_default(1000000000000005.0L, " 1.00000000000001E+0015");
  expect_default(1000000000000025.0L, " 1.00000000000003E+0015");
  expect_default(-1000000000000005.0L, "-1.00000000000001E+0015");
  expect_default(1000000000000004.0L, " 1.00000000000000E+0015");
  // The carry into a new digit raises the exponent.
  expect_default(9.9999999999999999L, " 1.00000000000000E+0001");
  expect_default(999999999999999.5L, " 1.00000000000000E+0015");
  // Double rounding: 1.00000000000000499992e20 keeps 19 digits first
  // (1.000000000000005000), which then round up, although the exact value
  // lies below the half.
  expect_default(100000000000000499992.0L, " 1.00000000000001E+0020");
}

TEST(RealWriterTest, DefaultFormOfLongIntegersFollowsTheEighteenOrNineteenDigitRule) {
  expect_default(static_cast<long double>(1234567890123456789LL), " 1.23456789012346E+0018");
  expect_default(static_cast<long double>(9223372036854775807LL), " 9.22337203685478E+0018");
  expect_default(static_cast<long double>(1000000000000000001LL), " 1.00000000000000E+0018");
  // At 19 digits the written text still has 15: only the 20-digit layout shows
  // the 19th digit.
  expect_layout(
      {static_cast<long double>(1000000000000000001LL), 20, " 1.0000000000000000010E+0018"});
  expect_layout(
      {static_cast<long double>(1234567890123456789LL), 20, " 1.2345678901234567900E+0018"});
}

TEST(RealWriterTest, DefaultFormOfTheExtremeValues) {
  using Limits = std::numeric_limits<long double>;
  expect_default(Limits::max(), " 1.18973149535723E+4932");
  expect_default(-Limits::max(), "-1.18973149535723E+4932");
  expect_default(Limits::min(), " 3.36210314311209E-4932");
  expect_default(Limits::denorm_min(), " 3.64519953188247E-4951");
  expect_default(-Limits::denorm_min(), "-3.64519953188247E-4951");
  expect_default(Limits::min() - Limits::denorm_min(), " 3.36210314311209E-4932");
}

TEST(RealWriterTest, NonFiniteValuesAreRightAlignedInTheLayoutField) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  expect_default(infinity, blanks(19) + "+Inf");
  expect_default(-infinity, blanks(19) + "-Inf");
  expect_default(nan, blanks(20) + "Nan");
  expect_default(-nan, blanks(20) + "Nan");
  expect_default(std::numeric_limits<long double>::signaling_NaN(), blanks(20) + "Nan");
  expect_layout({infinity, 2, blanks(6) + "+Inf"});
  expect_layout({nan, 2, blanks(7) + "Nan"});
  // Encodings no x87 arithmetic produces: a pseudo-infinity (no integer bit)
  // and an unnormal; both are invalid operands, written as Nan.
  Extended pseudo_infinity;
  pseudo_infinity.biased_exponent = Extended::max_biased_exponent;
  pseudo_infinity.significand = 0;
  expect_default(x87::to_long_double(pseudo_infinity), blanks(20) + "Nan");
  Extended unnormal;
  unnormal.biased_exponent = Extended::exponent_bias;
  unnormal.significand = 1;
  expect_default(x87::to_long_double(unnormal), blanks(20) + "Nan");
}

TEST(RealWriterTest, ExponentLayoutWritesTheAskedDigitsPaddingBeyondTheKeptOnes) {
  const LayoutCase rows[] = {
      {1e40L, 2, " 1.0E+0040"},
      {1.5L, 1, " 2.E+0000"},
      {9.96L, 2, " 1.0E+0001"},
      {-9.94L, 2, "-9.9E+0000"},
      {0.0L, 3, " 0.00E+0000"},
      {-0.0L, 1, "-0.E+0000"},
      // 0.1 keeps 19 digits (e = -4, D = -1), 1/3 keeps 18.
      {0.1L, 20, " 1.0000000000000000000E-0001"},
      {1.0L / 3, 20, " 3.3333333333333333300E-0001"},
      {1.0L / 3, 18, " 3.33333333333333333E-0001"},
      // Digit counts are limited to what fits in the buffer.
      {1.0L, 0, " 1.E+0000"},
      {1.0L, 500, " 1." + std::string(119, '0') + "E+0000"},
  };
  for (const auto& row : rows) expect_layout(row);
}

// --- Fixed real form ---------------------------------------------------------

TEST(RealWriterTest, FixedFormWithTwoDecimalsRoundsTheFirstDecimalHalfUp) {
  const FixedCase rows[] = {
      {1.5L, 2, 2, "1.50"},
      {-0.1L, 2, 2, "-0.10"},
      {42.0L, 2, 2, "42.00"},
      {1.6666666666666667, 2, 2, "1.67"},
      {0.125L, 2, 2, "0.13"},
      {0.005L, 2, 2, "0.01"},
      {1e-5L, 2, 2, "0.00"},
      // The double nearest 2.675 lies below it; the 80-bit one above.
      {2.675, 2, 2, "2.67"},
      {2.675L, 2, 2, "2.68"},
      {9.995, 2, 2, "9.99"},
      {9.995L, 2, 2, "10.00"},
      {0.0L, 2, 2, "0.00"},
      {-0.0L, 2, 2, "-0.00"},
      {-0.004L, 2, 2, "-0.00"},
      {-0.005L, 2, 2, "-0.01"},
      {1e36L, 2, 2, std::string("1") + std::string(36, '0') + ".00"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

TEST(RealWriterTest, FixedFormOfLongIntegersWritesDigitsBeyondTheKeptOnesAsZero) {
  const FixedCase rows[] = {
      {static_cast<long double>(1234567890123456789LL), 2, 2, "1234567890123456790.00"},
      {static_cast<long double>(9223372036854775807LL), 2, 2, "9223372036854775810.00"},
      {static_cast<long double>(1000000000000000001LL), 2, 2, "1000000000000000001.00"},
      {static_cast<long double>(-9223372036854775807LL - 1), 2, 2, "-9223372036854775810.00"},
      {123.456L, 2, 20, "123.45600000000000000000"},
      {1.0L / 3, 2, 20, "0.33333333333333333000"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

TEST(RealWriterTest, FixedFormHonoursWidthAndDecimals) {
  const FixedCase rows[] = {
      {3.14159L, 10, 3, "     3.142"},
      {-3.14159L, 10, 0, "        -3"},
      {2.5L, 1, 0, "3"},
      {-2.5L, 1, 0, "-3"},
      {0.5L, 0, 0, "1"},
      {0.4L, 0, 0, "0"},
      {-0.4L, 0, 0, "-0"},
      {12345.678L, 3, 1, "12345.7"},
      // Out-of-range arguments are limited: decimals to 0..20, width to 0..128.
      {1.5L, -4, -1, "2"},
      {0.25L, 2, 99, "0.25000000000000000000"},
      {1.0L, 1000, 2, blanks(124) + "1.00"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

TEST(RealWriterTest, FixedFormSwitchesToTheExponentLayoutAtTwoToThe120) {
  const long double two_to_120 = std::ldexp(1.0L, 120);
  const long double just_below = std::nextafter(two_to_120, 0.0L);
  // 2^120 - 2^56 = 1329227995784915872831749466242416640, 19 digits kept.
  const FixedCase rows[] = {
      {just_below, 2, 2, "1329227995784915873" + std::string(18, '0') + ".00"},
      {-just_below, 2, 2, "-1329227995784915873" + std::string(18, '0') + ".00"},
      {two_to_120, 2, 2, " 1.3E+0036"},
      {-two_to_120, 2, 2, "-1.3E+0036"},
      {1e40L, 2, 2, " 1.0E+0040"},
      {1e40, 2, 2, " 1.0E+0040"},
      // Digits width - 8, limited to 2..18, in a field of max(width, digits + 8).
      {two_to_120, 9, 2, " 1.3E+0036"},
      {two_to_120, 12, 2, " 1.329E+0036"},
      {two_to_120, 15, 2, " 1.329228E+0036"},
      {two_to_120, 40, 2, blanks(14) + " 1.32922799578491587E+0036"},
      {std::numeric_limits<long double>::max(), 2, 2, " 1.2E+4932"},
      {-std::numeric_limits<long double>::max(), 2, 0, "-1.2E+4932"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

TEST(RealWriterTest, FixedFormOfTinyAndNonFiniteValues) {
  using Limits = std::numeric_limits<long double>;
  const FixedCase rows[] = {
      {Limits::min(), 2, 2, "0.00"},
      {-Limits::denorm_min(), 2, 2, "-0.00"},
      {Limits::denorm_min(), 2, 20, "0.00000000000000000000"},
      {infinity, 2, 2, "+Inf"},
      {-infinity, 2, 2, "-Inf"},
      {Limits::quiet_NaN(), 2, 2, "Nan"},
      {infinity, 6, 2, "  +Inf"},
      {Limits::quiet_NaN(), 6, 2, "   Nan"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

#endif  // X87_ORACLE

// --- Seeded random values against the exact oracle ---------------------------

// Parses the default form back and checks it against the exact value: within
// half a unit of the 15th digit plus half a unit of the last digit kept by the
// first rounding (at most 10^(D-17)), the allowance of the double rounding.
TEST(RealWriterTest, DefaultFormReadsBackCloseToTheExactValue) {
  std::mt19937_64 random(1729);
  for (int i = 0; i < 300; ++i) {
    const Extended value = i % 2 == 0
                               ? exact::random_extended(random, 0, 0x7FFE, true)
                               : exact::random_extended(random, 16383 - 100, 16383 + 100, true);
    const std::string text(console::default_real_form(value).view());
    SCOPED_TRACE(text);
    ASSERT_EQ(text.size(), 23U);
    ASSERT_EQ(text[0], value.negative ? '-' : ' ');
    ASSERT_TRUE(text[1] >= '1' && text[1] <= '9');
    ASSERT_EQ(text[2], '.');
    ASSERT_EQ(text[17], 'E');
    const std::string mantissa = text.substr(1, 1) + text.substr(3, 14);
    ASSERT_EQ(mantissa.find_first_not_of("0123456789"), std::string::npos);
    const int exponent = std::stoi(text.substr(18));
    ASSERT_EQ(text.substr(18), four_digit_exponent(exponent));

    const ExactDecimal exact_value = exact::exact_decimal(value);
    const int d = exact_value.leading_exponent();
    const ExactDecimal written{mantissa, exponent - 14};
    // |written - v| <= (10^(D-14) + 10^(D-17)) / 2 = 1001 * 2^-1 * 10^(D-17)
    const exact::Scaled bound{exact::BigUint(1001), -1, d - 17};
    ASSERT_TRUE(exact::within(exact::scaled(written), exact::magnitude(value), bound))
        << "exact value has " << exact_value.digits.size() << " digits, exponent "
        << exact_value.exponent;
  }
}

TEST(RealWriterTest, ExponentLayoutMatchesTheOracleForRandomValuesAndDigitCounts) {
  std::mt19937_64 random(31337);
  std::uniform_int_distribution<int> digit_count(1, 24);
  for (int i = 0; i < 300; ++i) {
    const Extended value = i % 3 == 0
                               ? exact::random_extended(random, 0, 0x7FFE, true)
                               : exact::random_extended(random, 16383 - 70, 16383 + 70, true);
    const int k = i % 4 == 0 ? 15 : digit_count(random);
    ASSERT_EQ(console::exponent_layout(value, k).view(), expected_exponent_layout(value, k))
        << "biased exponent " << value.biased_exponent << ", significand " << value.significand;
  }
}

TEST(RealWriterTest, FixedFormMatchesTheOracleForRandomValues) {
  std::mt19937_64 random(4242);
  std::uniform_int_distribution<int> decimals(0, 20);
  std::uniform_int_distribution<int> width(0, 40);
  for (int i = 0; i < 1500; ++i) {
    // Below 2^120, mostly small magnitudes where the 17-decimal rule applies.
    const int highest = i % 3 == 0 ? 16383 + 119 : 16383 + 5;
    const int lowest = i % 10 == 0 ? 0 : 16383 - 70;
    const Extended value = exact::random_extended(random, lowest, highest, true);
    const int d = i % 2 == 0 ? 2 : decimals(random);
    const int w = i % 2 == 0 ? 2 : width(random);
    std::string expected = expected_fixed_text(value, d);
    if (static_cast<int>(expected.size()) < w) expected.insert(0, w - expected.size(), ' ');
    ASSERT_EQ(console::fixed_real_form(value, w, d).view(), expected)
        << "biased exponent " << value.biased_exponent << ", significand " << value.significand;
  }
}

TEST(RealWriterTest, FixedFormAtAndAboveTwoToThe120MatchesTheOracleLayout) {
  std::mt19937_64 random(120);
  std::uniform_int_distribution<int> width(0, 40);
  for (int i = 0; i < 200; ++i) {
    const Extended value = exact::random_extended(random, 16383 + 120, 0x7FFE, true);
    const int w = width(random);
    const int k = std::clamp(w - 8, 2, 18);
    std::string expected = expected_exponent_layout(value, k);
    if (static_cast<int>(expected.size()) < w) expected.insert(0, w - expected.size(), ' ');
    ASSERT_EQ(console::fixed_real_form(value, w, 2).view(), expected);
  }
}

}  // namespace
