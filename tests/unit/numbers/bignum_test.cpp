#include "bignum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using console::Bignum;

// A shift by n bits is n doublings: every split of n into whole limbs and a
// rest, on numbers of one to several limbs.
TEST(Bignum, ShiftLeftIsRepeatedDoubling) {
  std::mt19937_64 random(516);
  for (int i = 0; i < 300; ++i) {
    Bignum shifted(random() >> (random() % 64));
    if (shifted.is_zero()) continue;
    shifted.multiply_pow10(static_cast<int>(random() % 60));
    Bignum doubled = shifted;
    const int bits = static_cast<int>(random() % 200);
    shifted.shift_left(bits);
    for (int b = 0; b < bits; ++b) doubled.multiply_small(2);
    ASSERT_EQ(compare(shifted, doubled), 0) << "shift by " << bits;
    ASSERT_EQ(shifted.bit_length(), doubled.bit_length()) << "shift by " << bits;
  }
}

// The capacity holds a number of exactly capacity_bits bits, by either way of
// growing, and no more: one bit more ends the process with its message.
TEST(Bignum, CapacityIsCheckedInEveryBuild) {
  Bignum widest(1);
  widest.shift_left(Bignum::capacity_bits - 1);
  EXPECT_EQ(widest.bit_length(), Bignum::capacity_bits);
  Bignum grown(1);
  for (int b = 0; b < Bignum::capacity_bits - 1; ++b) grown.multiply_small(2);
  EXPECT_EQ(compare(grown, widest), 0);

  const char* const message = "console::Bignum: a number wider than Bignum::capacity_limbs";
  EXPECT_DEATH_IF_SUPPORTED(
      {
        Bignum number = widest;
        number.shift_left(1);
      },
      message);
  EXPECT_DEATH_IF_SUPPORTED(
      {
        Bignum number = widest;
        number.multiply_small(2);
      },
      message);
  EXPECT_DEATH_IF_SUPPORTED(
      {
        Bignum number(1);
        number.shift_left(Bignum::capacity_bits);
      },
      message);
}

}  // namespace
