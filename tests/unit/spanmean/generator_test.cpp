// The generator of the generator filling: its sequence, its range, evenness and
// the refusal of the outputs that would bias a draw.

#include "generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using spanmean::bounded_draw;
using spanmean::Generator;

constexpr std::uint32_t range = 1000;
constexpr std::uint32_t surplus = 296;  // 2^32 mod 1000: the refused low halves

// The multiplier's inverse modulo 2^32 (Newton's iteration; the multiplier is
// odd), so that a seed can be chosen to give a wanted first output.
std::uint32_t inverse_of_multiplier() {
  std::uint32_t inverse = spanmean::lcg_multiplier;  // right in the low 3 bits
  for (int i = 0; i < 5; ++i) inverse *= 2U - spanmean::lcg_multiplier * inverse;
  return inverse;
}

std::uint32_t seed_giving(std::uint32_t first_output) {
  return (first_output - spanmean::lcg_increment) * inverse_of_multiplier();
}

TEST(Generator, StepIsTheLinearCongruentialRecurrence) {
  // Known terms of this recurrence from seed 0.
  Generator generator{0};
  EXPECT_EQ(generator.next(), 1013904223U);
  EXPECT_EQ(generator.next(), 1196435762U);
  EXPECT_EQ(generator.next(), 3519870697U);
  // Each step, recomputed in 64 bits and reduced.
  Generator other{123456789};
  std::uint64_t state = 123456789;
  for (int i = 0; i < 1000; ++i) {
    state = (state * spanmean::lcg_multiplier + spanmean::lcg_increment) % (std::uint64_t{1} << 32);
    ASSERT_EQ(other.next(), state);
  }
}

TEST(Generator, SameSeedSameDraws) {
  Generator first{42};
  Generator second{42};
  Generator third{43};
  int differences = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::uint32_t value = first.draw(range);
    ASSERT_EQ(value, second.draw(range));
    if (value != third.draw(range)) ++differences;
  }
  EXPECT_GT(differences, 9000);
}

TEST(Generator, BoundedDrawRefusesExactlyTheSurplusOutputs) {
  struct Case {
    std::uint32_t output;
    bool accepted;
    std::uint32_t value;  // when accepted
  };
  // Products output * 1000 taken apart by hand into high and low 32 bits.
  const Case cases[] = {
      {0, false, 0},             // 0: low half 0 < 296
      {4294967, true, 0},        // 4294967000, just below 2^32
      {4294968, true, 1},        // 2^32 + 704
      {12884902, false, 0},      // 3 * 2^32 + 112: refused
      {12884903, true, 3},       // 3 * 2^32 + 1112
      {0xFFFFFFFFU, true, 999},  // 999 * 2^32 + 4294966296
  };
  for (const Case& c : cases) {
    const spanmean::BoundedDraw draw = bounded_draw(c.output, range);
    EXPECT_EQ(draw.accepted, c.accepted) << c.output;
    if (c.accepted) {
      EXPECT_EQ(draw.value, c.value) << c.output;
    }
  }
}

TEST(Generator, EveryValueHasTheSameNumberOfAcceptedOutputs) {
  // The outputs giving value v are those with v * 2^32 <= output * 1000 <
  // (v + 1) * 2^32. Walk each such block at its two ends, where the refused
  // outputs sit, and count the accepted ones from the block's length.
  std::uint64_t total_accepted = 0;
  for (std::uint64_t v = 0; v < range; ++v) {
    const std::uint64_t first = (v << 32) / range + ((v << 32) % range != 0 ? 1 : 0);
    const std::uint64_t last = (((v + 1) << 32) - 1) / range;  // inclusive
    std::uint64_t refused = 0;
    for (std::uint64_t output = first; output <= last && output < first + 4; ++output) {
      const spanmean::BoundedDraw draw = bounded_draw(static_cast<std::uint32_t>(output), range);
      if (!draw.accepted) {
        ++refused;
      } else {
        ASSERT_EQ(draw.value, v);
      }
    }
    const spanmean::BoundedDraw at_last = bounded_draw(static_cast<std::uint32_t>(last), range);
    ASSERT_TRUE(at_last.accepted);
    ASSERT_EQ(at_last.value, v);
    // Only the first output of a block can fall in the refused low halves
    // (products step by 1000 > 296), and the accepted ones are then equally many.
    ASSERT_LE(refused, 1U);
    const std::uint64_t accepted = last - first + 1 - refused;
    EXPECT_EQ(accepted, (std::uint64_t{1} << 32) / range) << "value " << v;
    total_accepted += accepted;
  }
  EXPECT_EQ(total_accepted, (std::uint64_t{1} << 32) - surplus);
}

TEST(Generator, DrawSkipsARefusedOutput) {
  // A seed whose first output is 0 (refused): the draw must be the value of the
  // second output instead.
  const std::uint32_t seed = seed_giving(0);
  Generator probe{seed};
  ASSERT_EQ(probe.next(), 0U);
  const std::uint32_t second_output = probe.next();
  Generator generator{seed};
  EXPECT_EQ(generator.draw(range), (std::uint64_t{second_output} * range) >> 32);
  EXPECT_EQ(generator.state, second_output);  // two steps taken
}

// A seed whose output at step `step` (1 for the first) is 0, which is refused.
std::uint32_t seed_refusing_at(int step) {
  std::uint32_t state = 0;
  for (int i = 1; i < step; ++i) state = seed_giving(state);
  return seed_giving(state);
}

// fill() makes its outputs four at a time: it must give exactly the draws of
// draw() one by one, and leave the same state, for every length around a
// multiple of four and with a refused output at every place within the four
// and in the rest.
TEST(Generator, FillGivesTheDrawsOneByOne) {
  std::vector<std::uint32_t> seeds = {0, 1, 42, 0xDEADBEEFU};
  for (int step = 1; step <= 9; ++step) seeds.push_back(seed_refusing_at(step));
  for (const std::uint32_t seed : seeds) {
    for (std::size_t length = 0; length <= 13; ++length) {
      Generator by_draw{seed};
      std::vector<std::int32_t> expected(length);
      for (std::int32_t& element : expected) {
        element = static_cast<std::int32_t>(by_draw.draw(range));
      }
      Generator by_fill{seed};
      std::vector<std::int32_t> filled(length, -1);
      by_fill.fill(filled, range);
      ASSERT_EQ(filled, expected) << "seed " << seed << ", length " << length;
      ASSERT_EQ(by_fill.state, by_draw.state) << "seed " << seed << ", length " << length;
    }
  }
  // A long one, with the refusals that come along.
  Generator by_draw{7};
  Generator by_fill{7};
  std::vector<std::int32_t> filled(1 << 20);
  by_fill.fill(filled, range);
  for (const std::int32_t element : filled) {
    ASSERT_EQ(element, static_cast<std::int32_t>(by_draw.draw(range)));
  }
  EXPECT_EQ(by_fill.state, by_draw.state);
}

TEST(Generator, DrawsStayInRangeAndSpreadEvenly) {
  constexpr int draws = 300000;
  constexpr double expected = static_cast<double>(draws) / range;
  for (const std::uint32_t seed : {0U, 1U, 0xDEADBEEFU}) {
    Generator generator{seed};
    std::array<int, range> counts{};
    for (int i = 0; i < draws; ++i) {
      const std::uint32_t value = generator.draw(range);
      ASSERT_LT(value, range);
      ++counts[value];
    }
    double chi_square = 0;
    for (const int count : counts) chi_square += (count - expected) * (count - expected) / expected;
    // 999 degrees of freedom: mean 999, standard deviation about 44.7. Six of
    // them either way: far too uneven above, suspiciously even below.
    EXPECT_GT(chi_square, 731.0) << "seed " << seed;
    EXPECT_LT(chi_square, 1267.0) << "seed " << seed;
  }
}

}  // namespace
