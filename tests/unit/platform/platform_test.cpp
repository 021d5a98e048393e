// The operating-system services behind platform.h, as the running system gives
// them: the same tests run natively and, in the Windows build, under wine.

#include "platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

unsigned short x87_control_word() {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void load_x87_control_word(unsigned short word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

// 64-bit Windows starts a program with this word: a 53-bit significand.
constexpr unsigned short double_precision_word = 0x027F;
// Every exception masked, a 64-bit significand, rounding to nearest.
constexpr unsigned short extended_precision_word = 0x037F;

TEST(Platform, StartUpLoadsTheExtendedPrecisionControlWord) {
  load_x87_control_word(double_precision_word);
  platform::start_up();
  EXPECT_EQ(x87_control_word(), extended_precision_word);

  // The word is in force: 1 + 2^-63 needs all 64 significand bits (with 53 it
  // rounds back to 1), and an overflow gives infinity instead of a trap.
  volatile long double one = 1.0L;
  volatile long double tiny = std::ldexp(1.0L, -63);
  EXPECT_NE(one + tiny, one);
  volatile long double huge = std::numeric_limits<long double>::max();
  EXPECT_TRUE(std::isinf(huge * 2.0L));
}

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
