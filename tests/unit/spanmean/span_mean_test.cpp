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

// The scan as the program drives it: the array filled from the front (its
// later elements still zero), the scan told after each step how far it is
// filled, the mean taken at the end. A block taken before all of it is filled
// would be taken with zeros in it. Against std::min_element and
// std::max_element, and the nearest double to the exact quotient.
TEST(SpanMean, ScanTakenWhileTheArrayFillsFindsWhatTheWholeArrayHolds) {
  constexpr std::size_t block = 4096;  // the scan's block, so that lengths and steps meet its edges
  const std::size_t lengths[] = {1, 2, block - 1, block, block + 1, 2 * block, 3 * block + 5};
  enum class Shape { narrow_with_planted, rising, falling, zigzag, all_max, all_min, wide };
  const Shape shapes[] = {Shape::narrow_with_planted,
                          Shape::rising,
                          Shape::falling,
                          Shape::zigzag,
                          Shape::all_max,
                          Shape::all_min,
                          Shape::wide};
  enum class Steps { never, each_element, random, block_ends, just_past_block_ends, all_at_once };
  const Steps step_kinds[] = {Steps::never,      Steps::each_element,         Steps::random,
                              Steps::block_ends, Steps::just_past_block_ends, Steps::all_at_once};
  constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
  std::mt19937_64 random(4096);
  for (const std::size_t length : lengths) {
    for (const Shape shape : shapes) {
      std::vector<std::int32_t> values(length);
      std::uniform_int_distribution<std::int32_t> narrow(-3, 3);
      std::uniform_int_distribution<std::int32_t> wide(int_min, int_max);
      for (std::size_t i = 0; i < length; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        switch (shape) {
          case Shape::narrow_with_planted: values[i] = narrow(random); break;
          case Shape::rising: values[i] = index - 5; break;
          case Shape::falling: values[i] = 5 - index; break;
          // A new maximum in every other block, a new minimum in the others.
          case Shape::zigzag: values[i] = (i / block) % 2 == 0 ? index : -index; break;
          case Shape::all_max: values[i] = int_max; break;
          case Shape::all_min: values[i] = int_min; break;
          case Shape::wide: values[i] = wide(random); break;
        }
      }
      if (shape == Shape::narrow_with_planted && length > 2) {
        // Equal extremes in later blocks, and the first ones at a block's edge.
        std::uniform_int_distribution<std::size_t> place(0, length - 1);
        values[std::min(length - 1, block - 1)] = -9;
        values[place(random)] = -9;
        values[std::min(length - 1, block)] = 9;
        values[place(random)] = 9;
      }
      const auto min_position =
          static_cast<std::size_t>(std::min_element(values.begin(), values.end()) - values.begin());
      const auto max_position =
          static_cast<std::size_t>(std::max_element(values.begin(), values.end()) - values.begin());
      const std::size_t low = std::min(min_position, max_position);
      const std::size_t high = std::max(min_position, max_position);
      std::int64_t sum = 0;
      for (std::size_t i = low; i <= high; ++i) sum += values[i];

      for (const Steps steps : step_kinds) {
        SCOPED_TRACE(::testing::Message()
                     << "length " << length << ", shape " << static_cast<int>(shape) << ", steps "
                     << static_cast<int>(steps));
        std::vector<std::int32_t> array(length, 0);
        spanmean::SpanScan scan(array);
        std::uniform_int_distribution<std::size_t> step(1, 3000);
        std::size_t filled = 0;
        while (filled < length && steps != Steps::all_at_once) {
          std::size_t next = filled + 1;
          if (steps == Steps::random) next = filled + step(random);
          if (steps == Steps::block_ends) next = (filled / block + 1) * block;
          if (steps == Steps::just_past_block_ends) next = (filled / block + 1) * block + 1;
          next = std::min(next, length);
          std::copy(values.begin() + static_cast<std::ptrdiff_t>(filled),
                    values.begin() + static_cast<std::ptrdiff_t>(next),
                    array.begin() + static_cast<std::ptrdiff_t>(filled));
          filled = next;
          if (steps != Steps::never) scan.take_filled(filled);
        }
        if (steps == Steps::all_at_once) array = values;
        const spanmean::Extremes extremes = scan.extremes();
        ASSERT_EQ(extremes.min_position, min_position);
        ASSERT_EQ(extremes.max_position, max_position);
        // The oracle is exact for spans below 2^12; a longer one is held to
        // a few ulps of the quotient, far less than one element more or less.
        const double mean = scan.mean();
        const auto span_length = static_cast<std::int64_t>(high - low + 1);
        if (span_length < 4096) {
          ASSERT_TRUE(is_nearest_double(mean, sum, span_length))
              << "sum " << sum << " over " << span_length << " gave " << mean;
        } else {
          const double quotient = static_cast<double>(sum) / static_cast<double>(span_length);
          const double ulp = std::nextafter(std::fabs(quotient), HUGE_VAL) - std::fabs(quotient);
          ASSERT_LE(std::fabs(mean - quotient), 4 * ulp)
              << "sum " << sum << " over " << span_length << " gave " << mean;
        }
      }
    }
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
