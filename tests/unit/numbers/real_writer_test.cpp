/*
 * Checks how 80-bit extended reals are turned into text in three ways: a default form with 15
 * significant digits, a fixed form with a width and a number of decimals, and an exponent layout
 * with a chosen digit count. The first tests send hand-written tables through the expect helpers,
 * which compare the text and then confirm that each bit pattern matches its name. The last four
 * draw values from seeded generators and compare the output with texts or bounds worked out from
 * the exact value. The tests share no state, so they can run in any order.
 */
#include "real_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bits80.h"
#include "exact_decimal.h"
#include "extended.h"
#include "random_extended.h"
#include "real_forms.h"

namespace {

using console::Extended;
using exact::ExactDecimal;
using exact::expected_exponent_layout;
using exact::expected_fixed_text;
using exact::four_digit_exponent;
using exact::Tie;

// The tables' values are written out bit for bit (bits80.h), with the number
// each stands for, which the x87 host reads back as a second check.
using bits80::minus;
using bits80::Named80;
using bits80::plus;

// The count must not be negative: converted to the string's unsigned size it would become huge,
// and the constructor would throw.
std::string blanks(int count) { return std::string(count, ' '); }

// --- Checkers ----------------------------------------------------------------

void expect_default(const Named80& value, const std::string& expected) {
  // The comparison ends within this statement, so the temporary form that view() is called on is
  // still alive while its text is read.
  EXPECT_EQ(console::default_real_form(value.value()).view(), expected) << "value " << value.name;
  // A mistyped significand or exponent fails this separate check, which tells a bad table row from
  // a wrong text. An empty result means that no mismatch was found.
  EXPECT_EQ(bits80::name_mismatch(value), "");
}

// One row of a fixed form table. The width is a minimum, so 1.5 with width 2 and 2 decimals still
// gives the four characters 1.50. Width and decimals may lie outside the accepted ranges, because
// some rows test how they are limited.
struct FixedCase {
  Named80 value;
  int width;
  int decimals;
  std::string expected;
};

// The helpers use EXPECT, not ASSERT, so a failing row does not keep the rows after it from being
// checked. The message names the row, since a failure inside a loop would otherwise not say which
// one it was.
void expect_fixed(const FixedCase& row) {
  EXPECT_EQ(console::fixed_real_form(row.value.value(), row.width, row.decimals).view(),
            row.expected)
      << "value " << row.value.name << ", width " << row.width << ", decimals " << row.decimals;
  EXPECT_EQ(bits80::name_mismatch(row.value), "");
}

// One row of an exponent layout table. The digit count includes the digit before the point: 2
// digits of 1e40 give 1.0E+0040.
struct LayoutCase {
  Named80 value;
  int digits;
  std::string expected;
};

void expect_layout(const LayoutCase& row) {
  EXPECT_EQ(console::exponent_layout(row.value.value(), row.digits).view(), row.expected)
      << "value " << row.value.name << ", digits " << row.digits;
  EXPECT_EQ(bits80::name_mismatch(row.value), "");
}

// --- Default real form -------------------------------------------------------

TEST(RealWriterTest, DefaultFormWritesTheSignMantissaAndFourDigitExponent) {
  // How to read a row: 0x3FFF is the exponent bias 16383, so the scale is 2^0, and
  // 0xC000000000000000 divided by 2^63 is 1.5. The blank before the digit stands where a negative
  // number has its minus sign.
  expect_default({"1.5", {plus, 0x3FFF, 0xC000000000000000}}, " 1.50000000000000E+0000");
  expect_default({"-0.1", {minus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}}, "-1.00000000000000E-0001");
  // A double's 0.1 is about 0.10000000000000000555. It departs from 0.1 at the 18th significant
  // digit, too far down for 15 digits to show.
  expect_default({"double 0.1", {plus, 0x3FFB, 0xCCCCCCCCCCCCD000}}, " 1.00000000000000E-0001");
  expect_default({"0.0", {plus, 0x0000, 0x0000000000000000}}, " 0.00000000000000E+0000");
  // Zero keeps its sign bit in the text, so the writer cannot decide on the minus sign by
  // comparing the value with zero.
  expect_default({"-0.0", {minus, 0x0000, 0x0000000000000000}}, "-0.00000000000000E+0000");
  expect_default({"255.0", {plus, 0x4006, 0xFF00000000000000}}, " 2.55000000000000E+0002");
  expect_default({"-5.0", {minus, 0x4001, 0xA000000000000000}}, "-5.00000000000000E+0000");
  expect_default({"42.0", {plus, 0x4004, 0xA800000000000000}}, " 4.20000000000000E+0001");
  expect_default({"123456789.0", {plus, 0x4019, 0xEB79A2A000000000}}, " 1.23456789000000E+0008");
  expect_default({"0.000123", {plus, 0x3FF2, 0x80F98FA376922D95}}, " 1.23000000000000E-0004");
  expect_default({"1e100", {plus, 0x414B, 0x924D692CA61BE758}}, " 1.00000000000000E+0100");
  expect_default({"1e-100", {plus, 0x3EB2, 0xDFF9772470297EBD}}, " 1.00000000000000E-0100");
  // The magnitude is 2^63 = 9223372036854775808. Its first 15 digits end in 477 and the next digit
  // is 5, so they round up to 478.
  expect_default({"-9223372036854775808", {minus, 0x403E, 0x8000000000000000}},
                 "-9.22337203685478E+0018");
}

TEST(RealWriterTest, DefaultFormRoundsTheFirstDecimalHalfUpAtTheSixteenthDigit) {
  // Exact 16-digit integers: ties to even would give ...00 and ...02.
  expect_default({"1000000000000005.0", {plus, 0x4030, 0xE35FA931A0014000}},
                 " 1.00000000000001E+0015");
  // The 16 digits end in 25, so the 15 digits ending in 2 are followed by an exact half and go up
  // to 3. This row tells half up from ties to even, which would keep the even 2.
  expect_default({"1000000000000025.0", {plus, 0x4030, 0xE35FA931A0064000}},
                 " 1.00000000000003E+0015");
  // Rounding works on the magnitude: a negative tie moves away from zero, just as the positive one
  // above does.
  expect_default({"-1000000000000005.0", {minus, 0x4030, 0xE35FA931A0014000}},
                 "-1.00000000000001E+0015");
  expect_default({"1000000000000004.0", {plus, 0x4030, 0xE35FA931A0010000}},
                 " 1.00000000000000E+0015");
  // The carry into a new digit raises the exponent.
  expect_default({"9.9999999999999999", {plus, 0x4002, 0x9FFFFFFFFFFFFF8D}},
                 " 1.00000000000000E+0001");
  // The digits 9999999999999995 round at the 16th, and the carry runs through all fifteen nines.
  // The exponent goes from 14 to 15 and the mantissa becomes 1 followed by zeros.
  expect_default({"999999999999999.5", {plus, 0x4030, 0xE35FA9319FFFE000}},
                 " 1.00000000000000E+0015");
  // Double rounding: 1.00000000000000499992e20 keeps 19 digits first
  // (1.000000000000005000), which then round up, although the exact value
  // lies below the half.
  expect_default({"100000000000000499992.0", {plus, 0x4041, 0xAD78EBC5AC62F423}},
                 " 1.00000000000001E+0020");
}

// Both integers shown with 20 digits below have 19 digits of their own, yet they keep different
// numbers of them: 1000000000000000001, with binary exponent 59, keeps all 19, while
// 1234567890123456789, with binary exponent 60, keeps 18.
TEST(RealWriterTest, DefaultFormOfLongIntegersFollowsTheEighteenOrNineteenDigitRule) {
  expect_default({"1234567890123456789", {plus, 0x403B, 0x891087A3EF4C08A8}},
                 " 1.23456789012346E+0018");
  expect_default({"9223372036854775807", {plus, 0x403D, 0xFFFFFFFFFFFFFFFE}},
                 " 9.22337203685478E+0018");
  expect_default({"1000000000000000001", {plus, 0x403A, 0xDE0B6B3A76400010}},
                 " 1.00000000000000E+0018");
  // At 19 digits the written text still has 15: only the 20-digit layout shows
  // the 19th digit.
  expect_layout({{"1000000000000000001", {plus, 0x403A, 0xDE0B6B3A76400010}},
                 20,
                 " 1.0000000000000000010E+0018"});
  // With 18 digits kept, the final 9 rounds the 8 before it up to 9. The last two of the 20 places
  // are filled with zeros, not with the digits of the exact value.
  expect_layout({{"1234567890123456789", {plus, 0x403B, 0x891087A3EF4C08A8}},
                 20,
                 " 1.2345678901234567900E+0018"});
}

TEST(RealWriterTest, DefaultFormOfTheExtremeValues) {
  expect_default({"the largest", {plus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}}, " 1.18973149535723E+4932");
  expect_default({"minus the largest", {minus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}},
                 "-1.18973149535723E+4932");
  expect_default({"the smallest normal", {plus, 0x0001, 0x8000000000000000}},
                 " 3.36210314311209E-4932");
  // The smallest denormal is a lone lowest bit, worth 2^-16445. A denormal has exponent field 0
  // but is scaled like field 1, so its scale is not one power of two lower.
  expect_default({"the smallest denormal", {plus, 0x0000, 0x0000000000000001}},
                 " 3.64519953188247E-4951");
  expect_default({"minus the smallest denormal", {minus, 0x0000, 0x0000000000000001}},
                 "-3.64519953188247E-4951");
  // This differs from the smallest normal by one lowest bit, about one part in 2^63. Both
  // therefore give the same 15 digits, although one is denormal and the other is not.
  expect_default({"the largest denormal", {plus, 0x0000, 0x7FFFFFFFFFFFFFFF}},
                 " 3.36210314311209E-4932");
}

// The field is the digit count plus 8 characters: sign, point, E, exponent sign and four exponent
// digits. That makes 23 for the default 15 digits, hence 19 blanks and +Inf, and 10 for 2 digits,
// hence 6 blanks and +Inf.
TEST(RealWriterTest, NonFiniteValuesAreRightAlignedInTheLayoutField) {
  expect_default({"inf", {plus, 0x7FFF, 0x8000000000000000}}, blanks(19) + "+Inf");
  expect_default({"-inf", {minus, 0x7FFF, 0x8000000000000000}}, blanks(19) + "-Inf");
  expect_default({"nan", {plus, 0x7FFF, 0xC000000000000000}}, blanks(20) + "Nan");
  // A NaN's sign bit does not reach the text, unlike the sign of an infinity or a zero.
  expect_default({"-nan", {minus, 0x7FFF, 0xC000000000000000}}, blanks(20) + "Nan");
  expect_default({"signalling NaN", {plus, 0x7FFF, 0xA000000000000000}}, blanks(20) + "Nan");
  expect_layout({{"inf", {plus, 0x7FFF, 0x8000000000000000}}, 2, blanks(6) + "+Inf"});
  expect_layout({{"nan", {plus, 0x7FFF, 0xC000000000000000}}, 2, blanks(7) + "Nan"});
  // Encodings no x87 arithmetic produces: a pseudo-infinity (no integer bit)
  // and an unnormal; both are invalid operands, written as Nan.
  expect_default({"pseudo-infinity", {plus, 0x7FFF, 0x0000000000000000}}, blanks(20) + "Nan");
  expect_default({"unnormal", {plus, 0x3FFF, 0x0000000000000001}}, blanks(20) + "Nan");
}

TEST(RealWriterTest, ExponentLayoutWritesTheAskedDigitsPaddingBeyondTheKeptOnes) {
  // Rounding to the asked digits can carry: 9.96 at 2 digits becomes 10 and is written 1.0E+0001,
  // while -9.94 stays at -9.9. With one digit the point is still written, as in 2.E+0000. A count
  // of 0 is treated as 1, and 500 is cut to 120, one digit before the point and 119 after it.
  const LayoutCase rows[] = {
      {{"1e40", {plus, 0x4083, 0xEB194F8E1AE525FD}}, 2, " 1.0E+0040"},
      {{"1.5", {plus, 0x3FFF, 0xC000000000000000}}, 1, " 2.E+0000"},
      {{"9.96", {plus, 0x4002, 0x9F5C28F5C28F5C29}}, 2, " 1.0E+0001"},
      {{"-9.94", {minus, 0x4002, 0x9F0A3D70A3D70A3D}}, 2, "-9.9E+0000"},
      {{"0.0", {plus, 0x0000, 0x0000000000000000}}, 3, " 0.00E+0000"},
      {{"-0.0", {minus, 0x0000, 0x0000000000000000}}, 1, "-0.E+0000"},
      // 0.1 keeps 19 digits (e = -4, D = -1), 1/3 keeps 18.
      {{"0.1", {plus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}}, 20, " 1.0000000000000000000E-0001"},
      {{"1/3", {plus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}}, 20, " 3.3333333333333333300E-0001"},
      {{"1/3", {plus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}}, 18, " 3.33333333333333333E-0001"},
      // Digit counts are limited to what fits in the buffer.
      {{"1.0", {plus, 0x3FFF, 0x8000000000000000}}, 0, " 1.E+0000"},
      {{"1.0", {plus, 0x3FFF, 0x8000000000000000}}, 500, " 1." + std::string(119, '0') + "E+0000"},
  };
  for (const auto& row : rows) expect_layout(row);
}

// --- Fixed real form ---------------------------------------------------------

TEST(RealWriterTest, FixedFormWithTwoDecimalsRoundsTheFirstDecimalHalfUp) {
  // The rounding sees the kept digits, not the exact binary value. The 80-bit 9.995 lies slightly
  // below 9.995, but its kept digits read exactly 9.995, so it becomes 10.00. The double is
  // further below, still shows as 9.99499... in those digits, and gives 9.99. A negative value
  // that rounds to zero keeps its minus sign: -0.004 becomes -0.00.
  const FixedCase rows[] = {
      {{"1.5", {plus, 0x3FFF, 0xC000000000000000}}, 2, 2, "1.50"},
      {{"-0.1", {minus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}}, 2, 2, "-0.10"},
      {{"42.0", {plus, 0x4004, 0xA800000000000000}}, 2, 2, "42.00"},
      {{"double 1.6666666666666667", {plus, 0x3FFF, 0xD555555555555800}}, 2, 2, "1.67"},
      {{"0.125", {plus, 0x3FFC, 0x8000000000000000}}, 2, 2, "0.13"},
      {{"0.005", {plus, 0x3FF7, 0xA3D70A3D70A3D70A}}, 2, 2, "0.01"},
      {{"1e-5", {plus, 0x3FEE, 0xA7C5AC471B478423}}, 2, 2, "0.00"},
      // The double nearest 2.675 lies below it; the 80-bit one above.
      {{"double 2.675", {plus, 0x4000, 0xAB33333333333000}}, 2, 2, "2.67"},
      {{"2.675", {plus, 0x4000, 0xAB33333333333333}}, 2, 2, "2.68"},
      {{"double 9.995", {plus, 0x4002, 0x9FEB851EB851E800}}, 2, 2, "9.99"},
      {{"9.995", {plus, 0x4002, 0x9FEB851EB851EB85}}, 2, 2, "10.00"},
      {{"0.0", {plus, 0x0000, 0x0000000000000000}}, 2, 2, "0.00"},
      {{"-0.0", {minus, 0x0000, 0x0000000000000000}}, 2, 2, "-0.00"},
      {{"-0.004", {minus, 0x3FF7, 0x83126E978D4FDF3B}}, 2, 2, "-0.00"},
      {{"-0.005", {minus, 0x3FF7, 0xA3D70A3D70A3D70A}}, 2, 2, "-0.01"},
      {{"1e36", {plus, 0x4076, 0xC097CE7BC90715B3}},
       2,
       2,
       std::string("1") + std::string(36, '0') + ".00"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

TEST(RealWriterTest, FixedFormOfLongIntegersWritesDigitsBeyondTheKeptOnesAsZero) {
  // The first integer keeps 18 digits, so its last digit 9 is rounded away and the number ends in
  // 790. For 1/3 with 20 decimals the fixed form writes 17 threes and then three zeros, one three
  // fewer than the exponent layout keeps.
  const FixedCase rows[] = {
      {{"1234567890123456789", {plus, 0x403B, 0x891087A3EF4C08A8}}, 2, 2, "1234567890123456790.00"},
      {{"9223372036854775807", {plus, 0x403D, 0xFFFFFFFFFFFFFFFE}}, 2, 2, "9223372036854775810.00"},
      {{"1000000000000000001", {plus, 0x403A, 0xDE0B6B3A76400010}}, 2, 2, "1000000000000000001.00"},
      {{"-9223372036854775808", {minus, 0x403E, 0x8000000000000000}},
       2,
       2,
       "-9223372036854775810.00"},
      {{"123.456", {plus, 0x4005, 0xF6E978D4FDF3B646}}, 2, 20, "123.45600000000000000000"},
      {{"1/3", {plus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}}, 2, 20, "0.33333333333333333000"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

TEST(RealWriterTest, FixedFormHonoursWidthAndDecimals) {
  // With 0 decimals the point disappears as well. Padding goes before the sign, so -3 in width 10
  // is eight blanks and then -3. A width that is too small cuts nothing: 12345.7 stays whole in
  // width 3. Width 1000 is limited to 128, which leaves 124 blanks before the four characters
  // 1.00.
  const FixedCase rows[] = {
      {{"3.14159", {plus, 0x4000, 0xC90FCF80DC33721D}}, 10, 3, "     3.142"},
      {{"-3.14159", {minus, 0x4000, 0xC90FCF80DC33721D}}, 10, 0, "        -3"},
      {{"2.5", {plus, 0x4000, 0xA000000000000000}}, 1, 0, "3"},
      {{"-2.5", {minus, 0x4000, 0xA000000000000000}}, 1, 0, "-3"},
      {{"0.5", {plus, 0x3FFE, 0x8000000000000000}}, 0, 0, "1"},
      {{"0.4", {plus, 0x3FFD, 0xCCCCCCCCCCCCCCCD}}, 0, 0, "0"},
      {{"-0.4", {minus, 0x3FFD, 0xCCCCCCCCCCCCCCCD}}, 0, 0, "-0"},
      {{"12345.678", {plus, 0x400C, 0xC0E6B645A1CAC083}}, 3, 1, "12345.7"},
      // Out-of-range arguments are limited: decimals to 0..20, width to 0..128.
      {{"1.5", {plus, 0x3FFF, 0xC000000000000000}}, -4, -1, "2"},
      {{"0.25", {plus, 0x3FFD, 0x8000000000000000}}, 2, 99, "0.25000000000000000000"},
      {{"1.0", {plus, 0x3FFF, 0x8000000000000000}}, 1000, 2, blanks(124) + "1.00"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

// The limit is the binary exponent 120, biased 0x4077, and not a decimal length: the value just
// below it is written with all its 37 integer digits. From there on the width picks the digits.
// Width 12 gives 4 digits and exactly 12 characters; width 9 is raised to 2 digits and gives 10.
// The last row asks for 0 decimals and still gets the two-digit layout.
TEST(RealWriterTest, FixedFormSwitchesToTheExponentLayoutAtTwoToThe120) {
  // 2^120 - 2^56 = 1329227995784915872831749466242416640, 19 digits kept.
  const FixedCase rows[] = {
      {{"2^120 - 2^56", {plus, 0x4076, 0xFFFFFFFFFFFFFFFF}},
       2,
       2,
       "1329227995784915873" + std::string(18, '0') + ".00"},
      {{"-(2^120 - 2^56)", {minus, 0x4076, 0xFFFFFFFFFFFFFFFF}},
       2,
       2,
       "-1329227995784915873" + std::string(18, '0') + ".00"},
      {{"2^120", {plus, 0x4077, 0x8000000000000000}}, 2, 2, " 1.3E+0036"},
      {{"-2^120", {minus, 0x4077, 0x8000000000000000}}, 2, 2, "-1.3E+0036"},
      {{"1e40", {plus, 0x4083, 0xEB194F8E1AE525FD}}, 2, 2, " 1.0E+0040"},
      {{"double 1e40", {plus, 0x4083, 0xEB194F8E1AE52800}}, 2, 2, " 1.0E+0040"},
      // Digits width - 8, limited to 2..18, in a field of max(width, digits + 8).
      {{"2^120", {plus, 0x4077, 0x8000000000000000}}, 9, 2, " 1.3E+0036"},
      {{"2^120", {plus, 0x4077, 0x8000000000000000}}, 12, 2, " 1.329E+0036"},
      {{"2^120", {plus, 0x4077, 0x8000000000000000}}, 15, 2, " 1.329228E+0036"},
      {{"2^120", {plus, 0x4077, 0x8000000000000000}},
       40,
       2,
       blanks(14) + " 1.32922799578491587E+0036"},
      {{"the largest", {plus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}}, 2, 2, " 1.2E+4932"},
      {{"minus the largest", {minus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}}, 2, 0, "-1.2E+4932"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

// Infinities and NaN are padded to the width asked for here, not to an exponent layout field:
// width 6 gives two blanks before +Inf, and width 2 gives the bare word.
TEST(RealWriterTest, FixedFormOfTinyAndNonFiniteValues) {
  const FixedCase rows[] = {
      {{"the smallest normal", {plus, 0x0001, 0x8000000000000000}}, 2, 2, "0.00"},
      {{"minus the smallest denormal", {minus, 0x0000, 0x0000000000000001}}, 2, 2, "-0.00"},
      {{"the smallest denormal", {plus, 0x0000, 0x0000000000000001}},
       2,
       20,
       "0.00000000000000000000"},
      {{"inf", {plus, 0x7FFF, 0x8000000000000000}}, 2, 2, "+Inf"},
      {{"-inf", {minus, 0x7FFF, 0x8000000000000000}}, 2, 2, "-Inf"},
      {{"nan", {plus, 0x7FFF, 0xC000000000000000}}, 2, 2, "Nan"},
      {{"inf", {plus, 0x7FFF, 0x8000000000000000}}, 6, 2, "  +Inf"},
      {{"nan", {plus, 0x7FFF, 0xC000000000000000}}, 6, 2, "   Nan"},
  };
  for (const auto& row : rows) expect_fixed(row);
}

// --- Seeded random values against the exact oracle ---------------------------

// Parses the default form back and checks it against the exact value: within
// half a unit of the 15th digit plus half a unit of the last digit kept by the
// first rounding (at most 10^(D-17)), the allowance of the double rounding.
TEST(RealWriterTest, DefaultFormReadsBackCloseToTheExactValue) {
  // The fixed seed makes the engine produce the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937_64 random(1729);
  for (int i = 0; i < 300; ++i) {
    // Even rounds draw from the finite exponent range, denormals included, and odd rounds stay
    // within about 2^100 of 1 in either direction. The upper bound 0x7FFE leaves out infinities
    // and NaNs, whose text could not be parsed below.
    const Extended value = i % 2 == 0
                               ? exact::random_extended(random, 0, 0x7FFE, true)
                               : exact::random_extended(random, 16383 - 100, 16383 + 100, true);
    const std::string text(console::default_real_form(value).view());
    SCOPED_TRACE(text);
    // The length has to be checked first, since the fixed positions below depend on it: sign at 0,
    // digit at 1, point at 2, fourteen decimals at 3 to 16, E at 17 and the signed exponent from
    // 18.
    ASSERT_EQ(text.size(), 23U);
    ASSERT_EQ(text[0], value.negative ? '-' : ' ');
    ASSERT_TRUE(text[1] >= '1' && text[1] <= '9');
    ASSERT_EQ(text[2], '.');
    ASSERT_EQ(text[17], 'E');
    const std::string mantissa = text.substr(1, 1) + text.substr(3, 14);
    ASSERT_EQ(mantissa.find_first_not_of("0123456789"), std::string::npos);
    const int exponent = std::stoi(text.substr(18));
    // std::stoi also accepts looser spellings, such as a missing plus sign or fewer zeros. Writing
    // the number out again and comparing pins down the exact form.
    ASSERT_EQ(text.substr(18), four_digit_exponent(exponent));

    const ExactDecimal exact_value = exact::exact_decimal(value);
    // The leading exponent comes from the exact value, not from the text, because rounding up to a
    // new digit makes the written exponent one larger.
    const int d = exact_value.leading_exponent();
    // The 15 mantissa digits are read as an integer, so the exponent drops by the 14 decimals: 1.5
    // becomes 150000000000000 times 10^-14.
    const ExactDecimal written{mantissa, exponent - 14};
    // |written - v| <= (10^(D-14) + 10^(D-17)) / 2 = 1001 * 2^-1 * 10^(D-17)
    const exact::Scaled bound{exact::BigUint(1001), -1, d - 17};
    // Both sides are magnitudes, as the sign was checked at position 0. In the bound, 10^(D-14) is
    // 1000 units of 10^(D-17); one more unit makes 1001, and the factor 2^-1 halves it.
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
    // Every fourth round uses the default form's 15 digits. The others go up to 24, past the 18 or
    // 19 digits kept, so that the zero filling is compared too.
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
    // Half the rounds use width 2 and 2 decimals, as most table rows do; the others cover the
    // accepted decimals and widths up to 40.
    const int d = i % 2 == 0 ? 2 : decimals(random);
    const int w = i % 2 == 0 ? 2 : width(random);
    std::string expected = expected_fixed_text(value, d);
    // The oracle's text has no padding, so it is added here. The length test also keeps the
    // unsigned subtraction from wrapping when the text is longer than the width.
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
    // The digit count follows the width: widths 0 to 10 give 2 digits, 12 gives 4, and 26 to 40
    // give 18. Between 10 and 26 the layout fills the width exactly; above that, the insertion
    // below adds blanks.
    const int k = std::clamp(w - 8, 2, 18);
    std::string expected = expected_exponent_layout(value, k);
    if (static_cast<int>(expected.size()) < w) expected.insert(0, w - expected.size(), ' ');
    ASSERT_EQ(console::fixed_real_form(value, w, 2).view(), expected);
  }
}

}  // namespace
