// The stores of an 80-bit real into a double and into a 64-bit integer, at
// their limits, against the rounding recomputed with whole-number arithmetic
// on the value's significand and exponent (store_model.h).

#include "real_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "store_model.h"

// The file's own names, apart from those of the other number tests.
namespace real_store_test {
namespace {

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};  // 2^64 - 1

long double power_of_two(int exponent) { return std::ldexp(1.0L, exponent); }

// m * 2^e, exact for m below 2^64.
long double scaled(std::uint64_t m, int e) { return std::ldexp(static_cast<long double>(m), e); }

struct Case {
  std::string name;
  long double value;
  bool at_limit;  // overflow or invalid expected
};

void check_double(const Case& c) {
  const exact::DoubleResult expected = exact::expected_double(c.value);
  const console::DoubleStore got = console::store_double(c.value);
  ASSERT_EQ(expected.overflow, c.at_limit) << c.name << ": the table and the computation differ";
  EXPECT_EQ(got.overflow, expected.overflow) << c.name;
  if (std::isnan(expected.value)) {
    EXPECT_TRUE(std::isnan(got.value)) << c.name;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.value), std::bit_cast<std::uint64_t>(expected.value))
        << c.name << ": " << got.value << " for " << expected.value;
  }
}

void check_comp(const Case& c) {
  const exact::CompResult expected = exact::expected_comp(c.value);
  const console::CompStore got = console::store_comp(c.value);
  ASSERT_EQ(expected.invalid, c.at_limit) << c.name << ": the table and the computation differ";
  EXPECT_EQ(got.invalid, expected.invalid) << c.name;
  EXPECT_EQ(got.value, expected.value) << c.name;
}

TEST(RealStore, DoubleOverflowsFromHalfAnUlpAboveTheLargestDouble) {
  const std::uint64_t largest_double_significand = (std::uint64_t{1} << 53) - 1;
  // Half an ulp above the largest double: (2^54 - 1) * 2^970, a tie that
  // rounds to even, away from the odd largest significand: an overflow.
  const std::uint64_t halfway = (std::uint64_t{1} << 54) - 1;
  const Case cases[] = {
      {"largest double", scaled(largest_double_significand, 971), false},
      {"one extended ulp below halfway", scaled((halfway << 10) - 1, 960), false},
      {"halfway", scaled(halfway, 970), true},
      {"one extended ulp above halfway", scaled((halfway << 10) + 1, 960), true},
      {"2^1024", power_of_two(1024), true},
      {"largest extended", std::numeric_limits<long double>::max(), true},
      {"-largest double", -scaled(largest_double_significand, 971), false},
      {"-one extended ulp below halfway", -scaled((halfway << 10) - 1, 960), false},
      {"-halfway", -scaled(halfway, 970), true},
      {"infinity", std::numeric_limits<long double>::infinity(), false},
      {"-infinity", -std::numeric_limits<long double>::infinity(), false},
      {"NaN", std::numeric_limits<long double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) check_double(c);
}

TEST(RealStore, DoubleRoundsTiesToEvenDenormalsIncluded) {
  const Case cases[] = {
      {"1 + 2^-53, a tie", 1.0L + power_of_two(-53), false},
      {"1 + 3 * 2^-53, a tie", 1.0L + 3.0L * power_of_two(-53), false},
      {"just above the tie", 1.0L + power_of_two(-53) + power_of_two(-63), false},
      {"-1 - 2^-53", -1.0L - power_of_two(-53), false},
      {"half the smallest denormal", power_of_two(-1075), false},
      {"1.5 times the smallest denormal", 3.0L * power_of_two(-1076), false},
      {"just above half the smallest denormal", power_of_two(-1075) + power_of_two(-1100), false},
      {"halfway below the smallest normal", scaled((std::uint64_t{1} << 53) - 1, -1075), false},
      {"smallest extended denormal", std::numeric_limits<long double>::denorm_min(), false},
      {"-smallest extended denormal", -std::numeric_limits<long double>::denorm_min(), false},
      {"zero", 0.0L, false},
      {"-zero", -0.0L, false},
  };
  for (const Case& c : cases) check_double(c);
}

TEST(RealStore, CompIsValidFromMinusTwoTo63UpToBelowTwoTo63AfterRounding) {
  const Case cases[] = {
      {"2^63 - 1", scaled(top_bit - 1, 0), false},
      {"2^63 - 1.5, a tie to the even 2^63 - 2", scaled(all_ones - 2, -1), false},
      {"2^63 - 0.5, a tie to the even 2^63", scaled(all_ones, -1), true},
      {"2^63", power_of_two(63), true},
      {"-2^63", -power_of_two(63), false},
      {"-(2^63 - 0.5), a tie to the even -2^63", -scaled(all_ones, -1), false},
      {"-2^63 - 1", -scaled(top_bit + 1, 0), true},
      {"2^100", power_of_two(100), true},
      {"largest extended", std::numeric_limits<long double>::max(), true},
      {"-largest extended", -std::numeric_limits<long double>::max(), true},
      {"infinity", std::numeric_limits<long double>::infinity(), true},
      {"NaN", std::numeric_limits<long double>::quiet_NaN(), true},
  };
  for (const Case& c : cases) check_comp(c);
}

TEST(RealStore, CompRoundsTiesToEven) {
  const Case cases[] = {
      {"0.5", 0.5L, false},
      {"1.5", 1.5L, false},
      {"2.5", 2.5L, false},
      {"-0.5", -0.5L, false},
      {"-2.5", -2.5L, false},
      {"-3.5", -3.5L, false},
      {"2.5 + 2^-62", 2.5L + power_of_two(-62), false},
      {"0.49999", 0.49999L, false},
      {"-zero", -0.0L, false},
      {"smallest extended denormal", std::numeric_limits<long double>::denorm_min(), false},
  };
  for (const Case& c : cases) check_comp(c);
}

}  // namespace
}  // namespace real_store_test
