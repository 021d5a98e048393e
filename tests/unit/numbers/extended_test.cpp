// The extended arithmetic (extended.h, real_store.h) against the x87 unit
// (x87_oracle.h), bit for bit and fault for fault: one checker per operation,
// rows grouped by the property they probe. On hosts without the unit these
// tests are not built.

#include "extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "real_store.h"
#include "x87_oracle.h"

#if X87_ORACLE

namespace {

using console::Extended;
using x87::describe;

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint16_t special = Extended::max_biased_exponent;
constexpr int bias = Extended::exponent_bias;

std::string double_bits(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

// m * 2^e (m > 0) with the given sign, a normal extended value.
Extended scaled(std::uint64_t m, int e, bool negative = false) {
  const int shift = std::countl_zero(m);
  return {negative, static_cast<std::uint16_t>(e - shift + 63 + bias), m << shift};
}

// --- Checkers ------------------------------------------------------------------

void expect_from_int64(std::int64_t value) {
  EXPECT_EQ(describe(Extended::from_int64(value)), describe(x87::from_int64(value))) << value;
}

void expect_from_double(double value) {
  EXPECT_EQ(describe(Extended::from_double(value)), describe(x87::from_double(value)))
      << double_bits(value);
}

void expect_divide(std::int64_t dividend, std::uint64_t divisor) {
  EXPECT_EQ(describe(console::divide(dividend, divisor)), describe(x87::divide(dividend, divisor)))
      << dividend << " / " << divisor;
}

struct StoreRow {
  std::string name;
  Extended value;
};

void expect_store_double(const StoreRow& row) {
  const console::DoubleStore mine = console::store_double(row.value);
  const console::DoubleStore unit = x87::store_double(row.value);
  EXPECT_EQ(double_bits(mine.value), double_bits(unit.value)) << row.name;
  EXPECT_EQ(mine.overflow, unit.overflow) << row.name;
}

void expect_store_comp(const StoreRow& row) {
  const console::CompStore mine = console::store_comp(row.value);
  const console::CompStore unit = x87::store_comp(row.value);
  EXPECT_EQ(mine.value, unit.value) << row.name;
  EXPECT_EQ(mine.invalid, unit.invalid) << row.name;
}

// Rows every store is checked with: zeros, the special encodings, denormals
// and the extended format's own extremes.
const std::vector<StoreRow>& special_rows() {
  static const std::vector<StoreRow> rows = {
      {"zero", Extended::zero(false)},
      {"negative zero", Extended::zero(true)},
      {"infinity", Extended::infinity(false)},
      {"negative infinity", Extended::infinity(true)},
      {"quiet NaN", {false, special, 0xC000000000000000U}},
      {"negative quiet NaN with a payload", {true, special, 0xC123456789ABCDEFU}},
      {"signalling NaN", {false, special, 0x8000000000000001U}},
      {"signalling NaN with a high payload", {true, special, 0xBFFFFFFFFFFFF800U}},
      {"pseudo-infinity", {false, special, 0}},
      {"pseudo-NaN", {true, special, 0x4000000000000000U}},
      {"unnormal", {false, bias, 0x4000000000000000U}},
      {"unnormal zero", {true, 1, 0}},
      {"pseudo-denormal", {false, 0, integer_bit | 5}},
      {"smallest extended denormal", {false, 0, 1}},
      {"largest extended denormal", {true, 0, integer_bit - 1}},
      {"smallest extended normal", {false, 1, integer_bit}},
      {"largest extended", {false, special - 1, all_ones}},
      {"negative largest extended", {true, special - 1, all_ones}},
  };
  return rows;
}

// --- From a 64-bit integer and from a double -------------------------------------

TEST(ExtendedFromInt64, IntegerExtremesAndPowersOfTwo) {
  for (const std::int64_t value :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{2}, std::int64_t{3},
        int64_max, int64_min, int64_min + 1, int64_max - 1, std::int64_t{1} << 62,
        -(std::int64_t{1} << 62), (std::int64_t{1} << 53) + 1, std::int64_t{1000000007}}) {
    expect_from_int64(value);
  }
}

TEST(ExtendedFromDouble, ZerosDenormalsNormalsAndSpecials) {
  using Limits = std::numeric_limits<double>;
  for (const double value :
       {0.0,
        -0.0,
        1.0,
        -1.0,
        0.1,
        -2.675,
        Limits::denorm_min(),
        -Limits::denorm_min(),
        std::bit_cast<double>(0x000FFFFFFFFFFFFFULL),
        Limits::min(),
        -Limits::min(),
        Limits::max(),
        -Limits::max(),
        Limits::epsilon(),
        Limits::infinity(),
        -Limits::infinity(),
        Limits::quiet_NaN(),
        -Limits::quiet_NaN(),
        std::bit_cast<double>(0x7FF0000000000001ULL),     // signalling
        std::bit_cast<double>(0xFFF7FFFFFFFFFFFFULL),     // signalling, every payload bit
        std::bit_cast<double>(0x7FFABCDEF0123456ULL)}) {  // quiet with a payload
    expect_from_double(value);
  }
}

// --- The mean's division -------------------------------------------------------------

TEST(ExtendedDivide, RepeatingQuotientsRoundToNearest) {
  const std::int64_t dividends[] = {1, -1, 2, 5, 10, 3999999995, -7, 1000000007};
  const std::uint64_t divisors[] = {3, 6, 7, 9, 11, 10, 1000, 536870911};
  for (const std::int64_t dividend : dividends) {
    for (const std::uint64_t divisor : divisors) expect_divide(dividend, divisor);
  }
}

TEST(ExtendedDivide, ExactQuotientsAndTheLengthOne) {
  expect_divide(10, 4);
  expect_divide(-9, 3);
  expect_divide(0, 7);
  expect_divide(int64_min, 1);
  expect_divide(int64_max, 1);
  expect_divide(int64_min, 2);
  expect_divide(std::int64_t{1} << 62, std::uint64_t{1} << 62);
}

TEST(ExtendedDivide, SumsOfTheLongestSpans) {
  // 2^29 - 1 elements, each at most 2^31 in magnitude.
  constexpr std::uint64_t longest = (std::uint64_t{1} << 29) - 1;
  constexpr std::int64_t largest_sum = static_cast<std::int64_t>(longest) << 31;
  for (const std::int64_t sum :
       {largest_sum, -largest_sum, largest_sum - 1, -largest_sum + 12345, std::int64_t{1}}) {
    for (const std::uint64_t length :
         {longest, longest - 1, std::uint64_t{1} << 28, std::uint64_t{2}}) {
      expect_divide(sum, length);
    }
  }
}

TEST(ExtendedDivide, FullRangeOperandsAndTheEdgesAtTwoTo63) {
  const std::int64_t dividends[] = {int64_min, int64_min + 1, int64_max, -1, 1, 3};
  const std::uint64_t divisors[] = {
      integer_bit - 1, integer_bit, integer_bit + 1,        all_ones,
      all_ones - 1,    3,           std::uint64_t{1} << 32, (std::uint64_t{1} << 32) + 1};
  for (const std::int64_t dividend : dividends) {
    for (const std::uint64_t divisor : divisors) expect_divide(dividend, divisor);
  }
}

TEST(ExtendedDivide, ByZero) {
  expect_divide(5, 0);
  expect_divide(-5, 0);
  expect_divide(0, 0);
}

// --- To a double -------------------------------------------------------------------

TEST(ExtendedToDouble, TiesGoToEven) {
  const std::vector<StoreRow> rows = {
      {"1 + 2^-53, a tie down", scaled((std::uint64_t{1} << 53) + 1, -53)},
      {"1 + 3 * 2^-53, a tie up", scaled((std::uint64_t{1} << 53) + 3, -53)},
      {"just above a tie", scaled(integer_bit + (std::uint64_t{1} << 10) + 1, -63)},
      {"just below a tie", scaled(integer_bit + (std::uint64_t{1} << 10) - 1, -63)},
      {"-1 - 2^-53", scaled((std::uint64_t{1} << 53) + 1, -53, true)},
      {"2^64 - 1, a carry into the next binade", scaled(all_ones, 0)},
  };
  for (const StoreRow& row : rows) expect_store_double(row);
}

TEST(ExtendedToDouble, OverflowFromHalfAnUlpAboveTheLargestDouble) {
  const std::uint64_t largest_significand = (std::uint64_t{1} << 53) - 1;
  const std::uint64_t halfway = (std::uint64_t{1} << 54) - 1;
  const std::vector<StoreRow> rows = {
      {"largest double", scaled(largest_significand, 971)},
      {"one extended ulp below halfway", scaled((halfway << 10) - 1, 960)},
      {"halfway", scaled(halfway, 970)},
      {"-halfway", scaled(halfway, 970, true)},
      {"one extended ulp above halfway", scaled((halfway << 10) + 1, 960)},
      {"2^1024", scaled(1, 1024)},
      {"-2^1024", scaled(1, 1024, true)},
      {"2^1023", scaled(1, 1023)},
  };
  for (const StoreRow& row : rows) expect_store_double(row);
}

TEST(ExtendedToDouble, SmallestNormalsDenormalsAndZero) {
  const std::vector<StoreRow> rows = {
      {"smallest normal double", scaled(1, -1022)},
      {"just below the smallest normal double", scaled(all_ones, -1086)},
      {"halfway below the smallest normal", scaled((std::uint64_t{1} << 53) - 1, -1075)},
      {"smallest denormal double", scaled(1, -1074)},
      {"half the smallest denormal, a tie to zero", scaled(1, -1075)},
      {"-half the smallest denormal", scaled(1, -1075, true)},
      {"1.5 times the smallest denormal, a tie up", scaled(3, -1075)},
      {"2.5 times the smallest denormal, a tie down", scaled(5, -1075)},
      {"just above half the smallest denormal", scaled((std::uint64_t{1} << 25) + 1, -1100)},
      {"a quarter of the smallest denormal", scaled(1, -1076)},
      {"2^-16000", scaled(1, -16000)},
  };
  for (const StoreRow& row : rows) expect_store_double(row);
  for (const StoreRow& row : special_rows()) expect_store_double(row);
}

// --- To a 64-bit integer --------------------------------------------------------------

TEST(ExtendedToInt64, TiesGoToEven) {
  const std::vector<StoreRow> rows = {
      {"0.5", scaled(1, -1)},
      {"1.5", scaled(3, -1)},
      {"2.5", scaled(5, -1)},
      {"-0.5", scaled(1, -1, true)},
      {"-2.5", scaled(5, -1, true)},
      {"-3.5", scaled(7, -1, true)},
      {"2.5 + 2^-61", scaled((std::uint64_t{5} << 60) + 1, -61)},
      {"0.5 - 2^-64", scaled(all_ones, -65)},
      {"0.75", scaled(3, -2)},
      {"2^-100", scaled(1, -100)},
  };
  for (const StoreRow& row : rows) expect_store_comp(row);
}

TEST(ExtendedToInt64, EdgesAtTwoTo63) {
  const std::vector<StoreRow> rows = {
      {"2^63 - 1", scaled(integer_bit - 1, 0)},
      {"2^63 - 1.5, a tie to 2^63 - 2", scaled(all_ones - 2, -1)},
      {"2^63 - 0.5, a tie to 2^63", scaled(all_ones, -1)},
      {"2^63 - 0.75", scaled(all_ones - 1, -2)},
      {"2^63", scaled(1, 63)},
      {"2^63 + 1", scaled(integer_bit + 1, 0)},
      {"-2^63", scaled(1, 63, true)},
      {"-(2^63 - 0.5), a tie to -2^63", scaled(all_ones, -1, true)},
      {"-2^63 - 1", scaled(integer_bit + 1, 0, true)},
      {"-2^63 - 2", scaled(integer_bit + 2, 0, true)},
      {"2^64 - 1", scaled(all_ones, 0)},
      {"2^64", scaled(1, 64)},
      {"2^100", scaled(1, 100)},
  };
  for (const StoreRow& row : rows) expect_store_comp(row);
  for (const StoreRow& row : special_rows()) expect_store_comp(row);
}

// --- Classes ------------------------------------------------------------------------------

TEST(ExtendedClasses, AsTheUnitExaminesThem) {
  using console::RealClass;
  struct Row {
    Extended value;
    RealClass expected;
  };
  const Row rows[] = {
      {Extended::zero(true), RealClass::zero},
      {{false, 0, 1}, RealClass::denormal},
      {{false, 0, integer_bit}, RealClass::denormal},
      {{false, 1, integer_bit}, RealClass::normal},
      {Extended::infinity(true), RealClass::infinity},
      {{false, special, integer_bit | 1}, RealClass::not_a_number},
      {{false, special, 0}, RealClass::not_a_number},
      {{false, 5, 1}, RealClass::not_a_number},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.value.classify(), row.expected) << describe(row.value);
  }
}

}  // namespace

#endif  // X87_ORACLE
