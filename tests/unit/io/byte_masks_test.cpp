#include "byte_masks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Every kernel of the byte masks against the classes recomputed byte by byte
// here, and against the plain kernel on the same bytes: over every start
// within a block and every length up to four blocks and a byte, and every byte
// value in every place. A kernel this processor cannot run is skipped with the
// reason, never passed.

// GoogleTest's name for a kernel in its messages.
namespace console::byte_masks {
void PrintTo(Kernel kernel, std::ostream* out) { *out << kernel_name(kernel); }
}  // namespace console::byte_masks

namespace byte_masks_test {

using console::byte_masks::bytes_per_word;
using console::byte_masks::Kernel;
using console::byte_masks::Masks;

// The classes of `count` bytes, one byte at a time, from their definitions.
std::vector<Masks> masks_of(const unsigned char* bytes, std::size_t count) {
  std::vector<Masks> masks((count + bytes_per_word - 1) / bytes_per_word, Masks{0, 0, 0, 0, 0});
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned byte = bytes[i];
    Masks& word = masks[i / bytes_per_word];
    const std::uint64_t bit = std::uint64_t{1} << (i % bytes_per_word);
    if (byte == 26) {
      word.marks |= bit;
    } else if (byte <= 32) {
      word.separators |= bit;
    } else if (byte >= '0' && byte <= '9') {
      word.digits |= bit;
    } else if (byte == '+' || byte == '-') {
      word.signs |= bit;
    } else {
      word.others |= bit;
    }
  }
  return masks;
}

std::vector<Masks> classified(Kernel kernel, const char* bytes, std::size_t count) {
  std::vector<Masks> masks((count + bytes_per_word - 1) / bytes_per_word, Masks{0, 0, 0, 0, 0});
  console::byte_masks::classify(kernel, bytes, count, masks.data());
  return masks;
}

std::string show(const Masks& masks) {
  const auto hex = [](std::uint64_t bits) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return std::string(text);
  };
  return "separators " + hex(masks.separators) + " digits " + hex(masks.digits) + " signs " +
         hex(masks.signs) + " marks " + hex(masks.marks) + " others " + hex(masks.others);
}

// The bytes near the edges of the classes, and any byte.
unsigned char edge_or_any(std::mt19937& random) {
  constexpr unsigned char edges[] = {0,   9,   10,  13,  25,  26,  27,  31,  32,  33,  '+', ',',
                                     '-', '.', '/', '0', '5', '9', ':', 'a', 127, 128, 191, 255};
  return random() % 4 == 0 ? static_cast<unsigned char>(random())
                           : edges[random() % std::size(edges)];
}

class KernelTable : public testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!console::byte_masks::kernel_runs_here(GetParam())) {
      GTEST_SKIP() << "not run: this processor (or build) has no "
                   << console::byte_masks::kernel_name(GetParam());
    }
  }

  // The kernel's masks of the bytes, against the byte-by-byte classes and the
  // plain kernel's; the bytes alone in an allocation of their own, so that a
  // read past them is an error under the sanitizers.
  void check(const std::vector<unsigned char>& bytes, std::size_t start, const std::string& what) {
    const std::size_t count = bytes.size() - start;
    const auto copy = std::make_unique<char[]>(bytes.size() + 1);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    const char* first = copy.get() + start;
    const std::vector<Masks> expected = masks_of(bytes.data() + start, count);
    const std::vector<Masks> plain = classified(Kernel::plain, first, count);
    const std::vector<Masks> got = classified(GetParam(), first, count);
    for (std::size_t word = 0; word < expected.size(); ++word) {
      if (got[word] == expected[word] && plain[word] == expected[word]) continue;
      ADD_FAILURE() << what << ", word " << word << ":\n"
                    << console::byte_masks::kernel_name(GetParam()) << ": " << show(got[word])
                    << "\nplain: " << show(plain[word]) << "\nbytes: " << show(expected[word]);
      ++failures_;
      return;
    }
  }

  std::size_t failures_ = 0;
};

// Every start within a block and every length from 0 to four blocks and a
// byte, on random bytes near the classes' edges.
TEST_P(KernelTable, EveryStartAndLength) {
  std::mt19937 random(40);
  constexpr std::size_t longest = 4 * bytes_per_word + 1;
  for (std::size_t start = 0; start < bytes_per_word && failures_ < 10; ++start) {
    for (std::size_t length = 0; length <= longest && failures_ < 10; ++length) {
      std::vector<unsigned char> bytes(start + length);
      for (unsigned char& byte : bytes) byte = edge_or_any(random);
      check(bytes, start, "start " + std::to_string(start) + ", length " + std::to_string(length));
    }
  }
}

// Every byte value in every place of two blocks, among random neighbours.
TEST_P(KernelTable, EveryByteInEveryPlace) {
  std::mt19937 random(26);
  constexpr std::size_t length = 2 * bytes_per_word;
  for (int value = 0; value < 256 && failures_ < 10; ++value) {
    for (std::size_t place = 0; place < length; ++place) {
      std::vector<unsigned char> bytes(length);
      for (unsigned char& byte : bytes) byte = edge_or_any(random);
      bytes[place] = static_cast<unsigned char>(value);
      check(bytes, 0, "byte " + std::to_string(value) + " at " + std::to_string(place));
    }
  }
}

std::string kernel_test_name(const testing::TestParamInfo<Kernel>& info) {
  return std::string(console::byte_masks::kernel_name(info.param));
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTable, testing::ValuesIn(console::byte_masks::all_kernels),
                         kernel_test_name);

// The choice: the best kernel runs here, and beats none that does; a name
// chooses its kernel where it runs and is refused elsewhere; an unknown name is
// refused.
TEST(KernelChoice, ByNameOrTheBest) {
  using console::byte_masks::choose_kernel;
  using console::byte_masks::kernel_runs_here;
  const Kernel best = console::byte_masks::best_kernel();
  EXPECT_TRUE(kernel_runs_here(best));
  EXPECT_EQ(choose_kernel("").kernel, best);
  EXPECT_FALSE(choose_kernel("").refused);
  for (const Kernel kernel : console::byte_masks::all_kernels) {
    const auto choice = choose_kernel(console::byte_masks::kernel_name(kernel));
    EXPECT_EQ(choice.refused, !kernel_runs_here(kernel))
        << console::byte_masks::kernel_name(kernel);
    if (!choice.refused) {
      EXPECT_EQ(choice.kernel, kernel);
    }
  }
  EXPECT_TRUE(choose_kernel("sse3").refused);
  EXPECT_TRUE(choose_kernel("PLAIN").refused);
  EXPECT_TRUE(kernel_runs_here(Kernel::plain));
#if defined(__x86_64__)
  EXPECT_TRUE(kernel_runs_here(Kernel::sse2));
  EXPECT_FALSE(kernel_runs_here(Kernel::neon));
#elif defined(__aarch64__)
  EXPECT_TRUE(kernel_runs_here(Kernel::neon));
  EXPECT_FALSE(kernel_runs_here(Kernel::sse2));
#endif
}

// The kernel that the switch (plain, sse2, avx2, avx512bw, avx512vbmi2, neon) forces, as
// the programs and the alignment table choose it: one the processor lacks is
// reported as not run.
TEST(KernelChoice, TheSwitchForcesItsKernel) {
  using console::byte_masks::kernel_switch;
  const char* const value = std::getenv(kernel_switch);
  const std::string_view forced = value != nullptr ? value : "";
  if (forced.empty()) GTEST_SKIP() << "not run: " << kernel_switch << " is not set";
  const auto choice = console::byte_masks::choose_kernel(forced);
  bool named = false;
  for (const Kernel kernel : console::byte_masks::all_kernels) {
    named = named || console::byte_masks::kernel_name(kernel) == forced;
  }
  ASSERT_TRUE(named) << kernel_switch << " names no kernel: " << forced;
  if (choice.refused) GTEST_SKIP() << "not run: this processor (or build) has no " << forced;
  EXPECT_EQ(console::byte_masks::kernel_name(choice.kernel), forced);
}

}  // namespace byte_masks_test
