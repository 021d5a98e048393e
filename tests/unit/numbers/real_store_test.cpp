// The stores of an 80-bit real into a double and into a 64-bit integer, at
// their limits, against the rounding recomputed with whole-number arithmetic
// on the value's significand and exponent (store_model.h).

#include "real_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "store_model.h"

// The file's own names, apart from those of the other number tests.
namespace real_store_test {
namespace {

// Runs tables of named edge values through two checkers, one for the store into a double and one
// for the store into a 64-bit integer. Small builders assemble each input from a whole-number
// significand and a power of two, so the table states the value exactly. A checker asks the exact
// model for the expected result, confirms that its limit flag agrees with the one written in the
// table, and then compares the store under test with the model. Expected values are therefore
// never typed in; only the flag is.
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};  // 2^64 - 1

using console::Extended;

// m * 2^e (m > 0), a normal extended value.
Extended scaled(std::uint64_t m, int e) {
  // Shifting the leading one up to bit 63 multiplies m by 2^shift, so the exponent drops by the
  // same amount. For 1.5 = scaled(3, -1) the shift is 62 and the unbiased exponent is -1 - 62 + 63
  // = 0. A zero m would shift by 64, which is undefined, and the biased exponent must fit the
  // normal range because the cast does not check it.
  const int shift = std::countl_zero(m);
  return {false, static_cast<std::uint16_t>(e - shift + 63 + Extended::exponent_bias), m << shift};
}

Extended power_of_two(int exponent) { return scaled(1, exponent); }

Extended minus(Extended value) {
  value.negative = !value.negative;
  return value;
}

// These encodings are spelled out because scaled() yields normal values only: the largest finite
// exponent, an exponent field of 0 without a leading one, and the all-ones exponent of a NaN.
const Extended largest_extended{false, 0x7FFE, all_ones};
const Extended smallest_denormal{false, 0, 1};
const Extended quiet_nan{false, 0x7FFF, 0xC000000000000000U};

struct Case {
  std::string name;
  Extended value;
  bool at_limit;  // overflow or invalid expected
};

// ASSERT_EQ leaves only this helper, so the loop in the calling test goes on with the next case.
void check_double(const Case& c) {
  const exact::DoubleResult expected = exact::expected_double(c.value);
  const console::DoubleStore got = console::store_double(c.value);
  ASSERT_EQ(expected.overflow, c.at_limit) << c.name << ": the table and the computation differ";
  EXPECT_EQ(got.overflow, expected.overflow) << c.name;
  // A NaN compares unequal even to itself, so only its being a NaN is checked, not its payload.
  if (std::isnan(expected.value)) {
    EXPECT_TRUE(std::isnan(got.value)) << c.name;
  } else {
    // Comparing bits rather than values tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.value), std::bit_cast<std::uint64_t>(expected.value))
        << c.name << ": " << got.value << " for " << expected.value;
  }
}

void check_comp(const Case& c) {
  const exact::CompResult expected = exact::expected_comp(c.value);
  const console::CompStore got = console::store_comp(c.value);
  ASSERT_EQ(expected.invalid, c.at_limit) << c.name << ": the table and the computation differ";
  EXPECT_EQ(got.invalid, expected.invalid) << c.name;
  // The value is compared for invalid cases too, so what is stored out of range is also tested.
  EXPECT_EQ(got.value, expected.value) << c.name;
}

TEST(RealStore, DoubleOverflowsFromHalfAnUlpAboveTheLargestDouble) {
  const std::uint64_t largest_double_significand = (std::uint64_t{1} << 53) - 1;
  // Half an ulp above the largest double: (2^54 - 1) * 2^970, a tie that
  // rounds to even, away from the odd largest significand: an overflow.
  const std::uint64_t halfway = (std::uint64_t{1} << 54) - 1;
  // The halfway significand has 54 bits; shifted left by 10 it fills all 64, so adding or
  // subtracting 1 moves it by the smallest step, 2^960. Infinities and the NaN carry false since
  // overflow is expected only when a finite value is too large.
  const Case cases[] = {
      {"largest double", scaled(largest_double_significand, 971), false},
      {"one extended ulp below halfway", scaled((halfway << 10) - 1, 960), false},
      {"halfway", scaled(halfway, 970), true},
      {"one extended ulp above halfway", scaled((halfway << 10) + 1, 960), true},
      {"2^1024", power_of_two(1024), true},
      {"largest extended", largest_extended, true},
      {"-largest double", minus(scaled(largest_double_significand, 971)), false},
      {"-one extended ulp below halfway", minus(scaled((halfway << 10) - 1, 960)), false},
      {"-halfway", minus(scaled(halfway, 970)), true},
      {"infinity", Extended::infinity(false), false},
      {"-infinity", Extended::infinity(true), false},
      {"NaN", quiet_nan, false},
  };
  for (const Case& c : cases) check_double(c);
}

TEST(RealStore, DoubleRoundsTiesToEvenDenormalsIncluded) {
  // Ties go both ways: 1 + 2^-53 falls to 1, while 1 + 3 * 2^-53 rises to 1 + 2^-51. Among the
  // denormals, 2^-1075 ties to zero, and (2^53 - 1) * 2^-1075 rounds up to the smallest normal,
  // 2^-1022.
  const Case cases[] = {
      {"1 + 2^-53, a tie", scaled((std::uint64_t{1} << 53) + 1, -53), false},
      {"1 + 3 * 2^-53, a tie", scaled((std::uint64_t{1} << 53) + 3, -53), false},
      {"just above the tie", scaled(top_bit + (std::uint64_t{1} << 10) + 1, -63), false},
      {"-1 - 2^-53", minus(scaled((std::uint64_t{1} << 53) + 1, -53)), false},
      {"half the smallest denormal", power_of_two(-1075), false},
      {"1.5 times the smallest denormal", scaled(3, -1076), false},
      {"just above half the smallest denormal", scaled((std::uint64_t{1} << 25) + 1, -1100), false},
      {"halfway below the smallest normal", scaled((std::uint64_t{1} << 53) - 1, -1075), false},
      {"smallest extended denormal", smallest_denormal, false},
      {"-smallest extended denormal", minus(smallest_denormal), false},
      {"zero", Extended::zero(false), false},
      {"-zero", Extended::zero(true), false},
  };
  for (const Case& c : cases) check_double(c);
}

TEST(RealStore, CompIsValidFromMinusTwoTo63UpToBelowTwoTo63AfterRounding) {
  // The range is judged after rounding and is not symmetric: 2^63 - 0.5 rounds to 2^63, which does
  // not fit, but its negative rounds to -2^63, which does. Unlike in the double store, infinity
  // and NaN count as at the limit here.
  const Case cases[] = {
      {"2^63 - 1", scaled(top_bit - 1, 0), false},
      {"2^63 - 1.5, a tie to the even 2^63 - 2", scaled(all_ones - 2, -1), false},
      {"2^63 - 0.5, a tie to the even 2^63", scaled(all_ones, -1), true},
      {"2^63", power_of_two(63), true},
      {"-2^63", minus(power_of_two(63)), false},
      {"-(2^63 - 0.5), a tie to the even -2^63", minus(scaled(all_ones, -1)), false},
      {"-2^63 - 1", minus(scaled(top_bit + 1, 0)), true},
      {"2^100", power_of_two(100), true},
      // Negative powers of two from 2^64 on round to a significand of 2^63,
      // as -2^63 does, but with a later last bit: out of range.
      {"-2^64", minus(power_of_two(64)), true},
      {"-2^100", minus(power_of_two(100)), true},
      {"-(2^64 - 2^0), 64 bits wide", minus(scaled(all_ones, 0)), true},
      {"largest extended", largest_extended, true},
      {"-largest extended", minus(largest_extended), true},
      {"infinity", Extended::infinity(false), true},
      {"NaN", quiet_nan, true},
  };
  for (const Case& c : cases) check_comp(c);
}

TEST(RealStore, CompRoundsTiesToEven) {
  // By ties to even, 0.5 gives 0, 1.5 and 2.5 both give 2, and -3.5 gives -4. The extra 2^-62
  // breaks the tie at 2.5 and gives 3, so the lowest significand bit must still count.
  const Case cases[] = {
      {"0.5", scaled(1, -1), false},
      {"1.5", scaled(3, -1), false},
      {"2.5", scaled(5, -1), false},
      {"-0.5", minus(scaled(1, -1)), false},
      {"-2.5", minus(scaled(5, -1)), false},
      {"-3.5", minus(scaled(7, -1)), false},
      {"2.5 + 2^-62", scaled((std::uint64_t{5} << 61) + 1, -62), false},
      {"0.49999", Extended::from_double(0.49999), false},
      {"-zero", Extended::zero(true), false},
      {"smallest extended denormal", smallest_denormal, false},
  };
  for (const Case& c : cases) check_comp(c);
}

}  // namespace
}  // namespace real_store_test
