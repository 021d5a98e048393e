// The operating-system services behind platform.h, as the running system gives
// them: the same tests run natively and, in the Windows build, under wine.

#include "platform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "extended.h"
#include "real_store.h"
#include "x87_oracle.h"

namespace {

#if X87_ORACLE

// A 53-bit significand, rounding toward zero: a word under which x87
// arithmetic would give other bits than under the word 0x037F.
constexpr unsigned short double_precision_toward_zero_word = 0x0E7F;

struct RealResults {
  console::Extended third;         // 1 / 3, rounded in its last bit
  console::Extended mean;          // a span's sum by its length
  console::DoubleStore to_double;  // a tie at the double's last bit, 1 + 3 * 2^-53
  console::CompStore to_integer;   // a tie at the units, 3.5

  friend bool operator==(const RealResults& left, const RealResults& right) {
    return left.third == right.third && left.mean == right.mean &&
           std::bit_cast<std::uint64_t>(left.to_double.value) ==
               std::bit_cast<std::uint64_t>(right.to_double.value) &&
           left.to_double.overflow == right.to_double.overflow &&
           left.to_integer.value == right.to_integer.value &&
           left.to_integer.invalid == right.to_integer.invalid;
  }
};

RealResults real_results() {
  const console::Extended tie_at_double{false, console::Extended::exponent_bias,
                                        console::Extended::integer_bit | (std::uint64_t{3} << 10)};
  const console::Extended three_and_a_half = console::Extended::from_double(3.5);
  return {console::divide(1, 3), console::divide(3999999995, 3),
          console::store_double(tie_at_double), console::store_comp(three_and_a_half)};
}

// The programs' reals are computed with whole numbers: neither start-up nor
// the word the unit runs under changes them. (64-bit Windows starts a program
// with a 53-bit significand, 0x027F.)
TEST(Platform, RealResultsDoNotDependOnTheFloatingPointControlWord) {
  const unsigned short saved = x87::control_word();
  x87::load_control_word(x87::program_control_word);
  const RealResults under_program_word = real_results();

  x87::load_control_word(double_precision_toward_zero_word);
  platform::start_up();
  EXPECT_EQ(x87::control_word(), double_precision_toward_zero_word);
  const RealResults under_other_word = real_results();
  x87::load_control_word(saved);

  EXPECT_TRUE(under_program_word == under_other_word);
  // And they are the unit's own under the programs' word.
  EXPECT_EQ(under_program_word.third, x87::divide(1, 3));
  EXPECT_EQ(under_program_word.mean, x87::divide(3999999995, 3));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(under_program_word.to_double.value),
            std::bit_cast<std::uint64_t>(1.0 + 0x1p-51));
  EXPECT_EQ(under_program_word.to_integer.value, 4);
}

#endif  // X87_ORACLE

TEST(Platform, ModuleFileNameIsTheProgramWithoutItsDirectory) {
  const std::string name = platform::module_file_name();
  EXPECT_TRUE(name == "platform_tests" || name == "platform_tests.exe") << name;
}

// Two distinct code addresses inside this program.
[[gnu::noinline]] const void* code_address_here() { return __builtin_return_address(0); }
[[gnu::noinline]] const void* code_address_there() { return __builtin_return_address(0); }

TEST(Platform, CodeOffsetsShareTheModuleStart) {
  const void* here = code_address_here();
  const void* there = code_address_there();
  const std::uint32_t offset_here = platform::code_offset(here);
  const std::uint32_t offset_there = platform::code_offset(there);
  EXPECT_GT(offset_here, 0U);
  EXPECT_GT(offset_there, 0U);
  // Both offsets count from one and the same module start.
  EXPECT_EQ(static_cast<std::uintptr_t>(offset_there) - offset_here,
            reinterpret_cast<std::uintptr_t>(there) - reinterpret_cast<std::uintptr_t>(here));
  // The same address always gives the same offset.
  EXPECT_EQ(platform::code_offset(here), offset_here);
}

// Large storage, written a word a page and more: what is written stays, and
// every other word is zero.
TEST(Platform, ZeroedStorageKeepsWhatIsWrittenAndIsZeroElsewhere) {
  constexpr std::size_t bytes = std::size_t{48} << 20;
  constexpr std::size_t stride = 4096 / sizeof(std::uint32_t) + 1;  // a word per page and more
  auto* const words = static_cast<std::uint32_t*>(platform::allocate_zeroed(bytes));
  ASSERT_NE(words, nullptr);
  const std::size_t count = bytes / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < count; i += stride) words[i] = static_cast<std::uint32_t>(i) | 1U;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t expected = i % stride == 0 ? static_cast<std::uint32_t>(i) | 1U : 0;
    if (words[i] != expected) ++wrong;
  }
  EXPECT_EQ(wrong, 0U);
}

// Large storage given back at once, while its pages may still be in the
// making (Linux makes them ahead of the filling), again and again: each new
// storage is zero where it is read and keeps what is written.
TEST(Platform, ZeroedStorageGivenBackAtOnceLeavesTheNextWhole) {
  constexpr std::size_t bytes = std::size_t{64} << 20;
  for (int round = 0; round < 20; ++round) {
    auto* const storage = static_cast<unsigned char*>(platform::allocate_zeroed(bytes));
    ASSERT_NE(storage, nullptr) << round;
    const std::size_t middle = bytes / 2 + static_cast<std::size_t>(round) * 4096;
    EXPECT_EQ(storage[middle], 0) << round;
    storage[middle] = 7;
    EXPECT_EQ(storage[middle], 7) << round;
    EXPECT_EQ(storage[bytes - 1], 0) << round;
    platform::free_storage(storage, bytes);
  }
}

// Every size gives zeroed storage that can be written to its last byte. On
// Linux a large array starts on a 2 MiB boundary, where huge pages can back
// all of it; one that starts mid-way is filled 4 KiB page by page up to the
// first boundary, many times slower.
TEST(Platform, ZeroedStorageOfAnySizeIsWholeAndLargeOneIsHugePageAligned) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{4'000'000},
                                  huge_page, huge_page + 4, 3 * huge_page - 4}) {
    auto* const storage = static_cast<unsigned char*>(platform::allocate_zeroed(bytes));
    ASSERT_NE(storage, nullptr) << bytes;
    EXPECT_EQ(storage[0], 0) << bytes;
    EXPECT_EQ(storage[bytes - 1], 0) << bytes;
    storage[0] = 1;
    storage[bytes - 1] = 1;
#ifdef __linux__
    if (bytes >= huge_page) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(storage) % huge_page, 0U) << bytes;
    }
#endif
  }
}

TEST(Platform, SeedCounterMoves) {
  const std::uint32_t first = platform::seed_counter();
  bool moved = false;
  // A bounded number of reads, not a time limit: a counter that ticks at all
  // changes long before the end.
  for (int i = 0; i < 10'000'000 && !moved; ++i) moved = platform::seed_counter() != first;
  EXPECT_TRUE(moved);
}

}  // namespace
