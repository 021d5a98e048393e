// The span rule: first minimum, first maximum, the mean of the elements between
// them, as the program prints it.

#include "span_mean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "real_writer.h"
#include "uint128.h"

namespace {

using spanmean::find_extremes;
using spanmean::span_mean;

// The exact comparisons need up to 114 bits.
using console::Uint128;

std::vector<std::int32_t> repeated(std::size_t count, std::int32_t value) {
  return std::vector<std::int32_t>(count, value);
}

std::vector<std::int32_t> joined(std::initializer_list<std::vector<std::int32_t>> parts) {
  std::vector<std::int32_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Positions {
  std::size_t min_position;
  std::size_t max_position;
};

struct Row {
  const char* name;
  std::vector<std::int32_t> elements;
  std::string_view printed;            // the mean as the program writes it
  std::optional<Positions> positions;  // where given, the extremes found
};

// The one checker: the extremes where the row gives them, and the printed mean.
void check_row(const Row& row) {
  SCOPED_TRACE(row.name);
  if (row.positions) {
    const spanmean::Extremes extremes = find_extremes(row.elements);
    EXPECT_EQ(extremes.min_position, row.positions->min_position);
    EXPECT_EQ(extremes.max_position, row.positions->max_position);
  }
  const double mean = span_mean(row.elements);
  EXPECT_EQ(console::fixed_real_form(console::Extended::from_double(mean), 2, 2).view(),
            row.printed);
}

TEST(SpanMean, PrintedMeanOfTheSpanBetweenTheFirstExtremes) {
  const Row rows[] = {
      // The first of two equal minima bounds the span: 9 and 1, not 9, 1, 5, 1.
      {"first minimum", {9, 1, 5, 1}, "5.00", Positions{1, 0}},
      // The first of two equal maxima bounds the span: 1 and 9, not 1, 9, 5, 9.
      {"first maximum", {1, 9, 5, 9}, "5.00", Positions{0, 1}},
      {"minimum after maximum: positions exchanged", {3, 8, 2}, "5.00", Positions{2, 1}},
      {"whole array, a third", {1, 1, 2}, "1.33", Positions{0, 2}},
      {"all equal: element 0 alone", repeated(5, 7), "7.00", Positions{0, 0}},
      {"single element", {7}, "7.00", Positions{0, 0}},
      {"all zero", repeated(10, 0), "0.00", Positions{0, 0}},
      {"single negative element keeps its sign", {-4}, "-4.00", Positions{0, 0}},
      // 107 / 40 = 2.675, whose nearest double lies just below it.
      {"2.675 held as a double", joined({{0}, repeated(38, 2), {31}}), "2.67", Positions{0, 39}},
      // -1 / 300 rounds to zero digits but keeps its minus sign.
      {"negative mean that rounds to zero", joined({repeated(299, 0), {-1}}), "-0.00",
       Positions{299, 0}},
      // The exact sum 3999999995 over 3; a 32-bit sum would wrap to -294967301.
      {"sum beyond 32 bits stays exact",
       {2000000000, 2000000000, -5},
       "1333333331.67",
       Positions{2, 0}},
      {"extreme values",
       {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
       "-0.50",
       Positions{0, 1}},
      {"span inside the array", {5, 5, 0, 4, 9, 1, 0, 9}, "4.33", Positions{2, 4}},
  };
  for (const Row& row : rows) check_row(row);
}

// The exact quotient sum / length against the double the rule gives: that double
// must be the nearest one (ties to even). The extended division followed by
// the store to double is exactly that for span lengths below 2^12: a quotient
// p/q that is not itself a midpoint between doubles lies at least 1/(q * 2^j)
// from one (2^-j the midpoint spacing), more than half an extended ulp
// (2^(-j-12)), so the extended rounding never lands on a midpoint.
bool is_nearest_double(double value, std::int64_t sum, std::int64_t length) {
  if (sum == 0) return value == 0.0 && !std::signbit(value);
  if ((sum < 0) != (value < 0)) return false;
  const std::int64_t magnitude = sum < 0 ? -sum : sum;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);               // [0.5, 1)
  const auto significand = static_cast<std::int64_t>(std::ldexp(fraction, 53));  // [2^52, 2^53)
  const int scale = 53 - exponent;            // value = significand / 2^scale
  if (scale < 0 || scale > 70) return false;  // outside what these sums can give
  // Distance in units of 1 / (length * 2^scale), doubled to stay whole:
  // 2 * |magnitude * 2^scale - significand * length|.
  const Uint128 scaled_sum = Uint128{static_cast<std::uint64_t>(magnitude)} << scale;
  const Uint128 product =
      Uint128{static_cast<std::uint64_t>(significand)} * static_cast<std::uint64_t>(length);
  if (scaled_sum == product) return true;
  const bool quotient_above = scaled_sum > product;
  const Uint128 twice_gap = 2 * (quotient_above ? scaled_sum - product : product - scaled_sum);
  // Half an ulp (1 / 2^scale, doubled and halved); below a power of two the
  // next double down is only half an ulp away.
  const bool power_of_two = significand == (std::int64_t{1} << 52);
  const Uint128 half_ulp =
      static_cast<std::uint64_t>(!quotient_above && power_of_two ? length / 2 : length);
  const bool even = significand % 2 == 0;
  return twice_gap < half_ulp || (twice_gap == half_ulp && even);
}

TEST(SpanMean, MeanIsTheNearestDoubleToTheExactQuotientOnRandomArrays) {
  std::mt19937_64 random(20240611);
  const std::int32_t bounds[] = {1, 10, 1000, 1 << 20, std::numeric_limits<std::int32_t>::max()};
  for (int trial = 0; trial < 20000; ++trial) {
    const std::int32_t bound = bounds[trial % std::size(bounds)];
    std::uniform_int_distribution<std::int32_t> value(-bound, bound);
    std::uniform_int_distribution<std::size_t> size(1, trial % 10 == 0 ? 4000 : 40);
    std::vector<std::int32_t> elements(size(random));
    for (std::int32_t& element : elements) element = value(random);

    // Independently: std::min_element and std::max_element give the first of equals.
    const auto min_position = static_cast<std::size_t>(
        std::min_element(elements.begin(), elements.end()) - elements.begin());
    const auto max_position = static_cast<std::size_t>(
        std::max_element(elements.begin(), elements.end()) - elements.begin());
    const spanmean::Extremes extremes = find_extremes(elements);
    ASSERT_EQ(extremes.min_position, min_position);
    ASSERT_EQ(extremes.max_position, max_position);

    const std::size_t low = std::min(min_position, max_position);
    const std::size_t high = std::max(min_position, max_position);
    std::int64_t sum = 0;
    for (std::size_t i = low; i <= high; ++i) sum += elements[i];
    const double mean = span_mean(elements);
    ASSERT_TRUE(is_nearest_double(mean, sum, static_cast<std::int64_t>(high - low + 1)))
        << "sum " << sum << " over " << (high - low + 1) << " gave " << mean;
  }
}

// Long arrays, where the extremes are first looked for block by block: values
// from a narrow range, so that equal extremes recur in many blocks, and an
// extreme planted at a random place now and then, against the first of equals
// as std::min_element and std::max_element find it.
TEST(SpanMean, FirstExtremesOfLongArraysWithManyEqualValues) {
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    std::uniform_int_distribution<std::size_t> size(1, 40000);
    std::uniform_int_distribution<std::int32_t> value(-3, 3);
    std::vector<std::int32_t> elements(size(random));
    for (std::int32_t& element : elements) element = value(random);
    std::uniform_int_distribution<std::size_t> place(0, elements.size() - 1);
    if (trial % 3 == 1) elements[place(random)] = -4;
    if (trial % 3 == 2) elements[place(random)] = 4;
    if (trial % 5 == 0) elements.back() = std::numeric_limits<std::int32_t>::min();

    const spanmean::Extremes extremes = find_extremes(elements);
    ASSERT_EQ(extremes.min_position,
              static_cast<std::size_t>(std::min_element(elements.begin(), elements.end()) -
                                       elements.begin()))
        << "trial " << trial;
    ASSERT_EQ(extremes.max_position,
              static_cast<std::size_t>(std::max_element(elements.begin(), elements.end()) -
                                       elements.begin()))
        << "trial " << trial;
  }
}

// The oracle itself, on quotients whose nearest double is known.
TEST(SpanMean, NearestDoubleOracleAcceptsOnlyTheNearest) {
  EXPECT_TRUE(is_nearest_double(2.675, 107, 40));
  EXPECT_FALSE(is_nearest_double(std::nextafter(2.675, 3.0), 107, 40));
  EXPECT_FALSE(is_nearest_double(std::nextafter(2.675, 2.0), 107, 40));
  EXPECT_TRUE(is_nearest_double(1.0 / 3.0, 1, 3));
  EXPECT_FALSE(is_nearest_double(std::nextafter(1.0 / 3.0, 0.0), 1, 3));
  EXPECT_TRUE(is_nearest_double(-0.5, -1, 2));
  EXPECT_TRUE(is_nearest_double(0.0, 0, 7));
  EXPECT_FALSE(is_nearest_double(-0.0, 0, 7));
  // 1 - 2^-54 lies halfway between 1 - 2^-53 and 1; the tie goes to 1 (even).
  EXPECT_TRUE(is_nearest_double(1.0, (std::int64_t{1} << 54) - 1, std::int64_t{1} << 54));
  EXPECT_FALSE(is_nearest_double(std::nextafter(1.0, 0.0), (std::int64_t{1} << 54) - 1,
                                 std::int64_t{1} << 54));
}

}  // namespace
