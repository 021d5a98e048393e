/*
 * Compares the text written for 64-bit integers with literals, with std::to_string and with
 * digits_by_subtraction, a slow conversion that shares no method with the writer. Most tests go
 * through integer_form and its view; the one on short values calls write_integer_form on a buffer
 * of its own and takes the length from the returned end.
 */
#include "integer_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

void expect_integer(std::int64_t value, const std::string& expected) {
  // The view is compared within the same expression, while the temporary form it was taken from
  // still exists.
  EXPECT_EQ(console::integer_form(value).view(), expected) << "value " << value;
}

// The magnitude's digits recomputed by repeated subtraction of powers of ten,
// a way unrelated to the writer's division.
std::string digits_by_subtraction(std::int64_t value) {
  // Negating in unsigned arithmetic also works for the lowest value, whose magnitude 2^63 has no
  // signed 64-bit form.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string text = value < 0 ? "-" : "";
  bool started = false;
  // Starts at 10^19, the largest power of ten in 64 unsigned bits, and ends when 1 / 10 gives 0.
  for (std::uint64_t power = 10000000000000000000ULL; power != 0; power /= 10) {
    char digit = '0';
    // For 205, the power 100 is taken off twice, 10 not at all and 1 five times.
    while (magnitude >= power) {
      magnitude -= power;
      ++digit;
    }
    // Zeros before the first other digit are dropped, later ones kept, and the last place is
    // written in any case so that 0 gives "0".
    if (digit != '0' || started || power == 1) {
      text += digit;
      started = true;
    }
  }
  return text;
}

TEST(IntegerWriterTest, WritesTheFullRangesWithoutBlanksOrPlus) {
  using Limits64 = std::numeric_limits<std::int64_t>;
  using Limits32 = std::numeric_limits<std::int32_t>;
  expect_integer(0, "0");
  expect_integer(7, "7");
  expect_integer(-5, "-5");
  expect_integer(10, "10");
  expect_integer(-10, "-10");
  expect_integer(200, "200");
  expect_integer(255, "255");
  expect_integer(123456789012, "123456789012");
  expect_integer(Limits32::max(), "2147483647");
  expect_integer(Limits32::min(), "-2147483648");
  expect_integer(Limits64::max(), "9223372036854775807");
  expect_integer(Limits64::min(), "-9223372036854775808");
  expect_integer(Limits64::min() + 1, "-9223372036854775807");
  expect_integer(1000000000000000000, "1000000000000000000");
  expect_integer(-999999999999999999, "-999999999999999999");
}

TEST(IntegerWriterTest, EveryByteValueIsWrittenAsItsNumber) {
  for (int value = 0; value <= 255; ++value) expect_integer(value, std::to_string(value));
}

// The short forms are built a word at a time, their length out of comparisons:
// every one of them.
TEST(IntegerWriterTest, EveryShortValueMatchesAnIndependentConversion) {
  for (std::int64_t value = -999; value <= 999; ++value) {
    // The '#' filler is no part of a number, so an end placed beyond the written characters shows
    // up in the comparison.
    std::string buffer(console::max_integer_length, '#');
    const char* const end = console::write_integer_form(buffer.data(), value);
    ASSERT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())),
              digits_by_subtraction(value));
  }
}

TEST(IntegerWriterTest, RandomValuesOfEveryLengthMatchAnIndependentConversion) {
  std::mt19937_64 random(2024);
  for (int i = 0; i < 20000; ++i) {
    // Shift a random pattern so that every digit count comes up often.
    const auto value = static_cast<std::int64_t>(random()) >> (random() % 64);
    ASSERT_EQ(console::integer_form(value).view(), digits_by_subtraction(value));
  }
  // The loop has no condition of its own: the break comes after 10^18 has been tested and before
  // the next multiplication.
  for (std::int64_t power = 1;; power *= 10) {
    // The digit count changes between neighbours here, as from 99 to 100 and from -99 to -100.
    for (const std::int64_t value : {power - 1, power, power + 1, -power + 1, -power, -power - 1}) {
      ASSERT_EQ(console::integer_form(value).view(), digits_by_subtraction(value));
    }
    if (power == 1000000000000000000) break;  // 10^19 would overflow: stop at 10^18
  }
}

}  // namespace
