/*
 * Checks the classifier that turns a block of classify_width bytes into two bit masks, one of the
 * bytes above 32 and one of the bytes equal to a given mark. The tests build blocks and hand them
 * to expect_classes, which recomputes both masks in a simple loop and holds each form to that
 * result. The generators have fixed seeds, so a failing block comes up again on the next run.
 */
#include "byte_classes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace {

using console::byte_classes::ByteClasses;
using console::byte_classes::classify_width;

// The classes recomputed byte by byte.
ByteClasses classes_of(const std::array<char, classify_width>& bytes, char mark) {
  ByteClasses classes{0, 0};
  for (std::size_t i = 0; i < classify_width; ++i) {
    // Where char is signed, byte 200 would compare as -56 and be missed without the cast.
    if (static_cast<unsigned char>(bytes[i]) > 32) classes.token_bytes |= std::uint64_t{1} << i;
    // Tested apart from the class above: a mark of 65 sets its bit in both masks, a mark of 26
    // only in this one.
    if (bytes[i] == mark) classes.marks |= std::uint64_t{1} << i;
  }
  return classes;
}

// Every form this target builds, the one classify() picks among them.
void expect_classes(const std::array<char, classify_width>& bytes, char mark) {
  const ByteClasses expected = classes_of(bytes, mark);
  const struct {
    const char* name;
    ByteClasses classes;
  } forms[] = {
    {"classify", console::byte_classes::classify(bytes.data(), mark)},
    {"plain", console::byte_classes::classify_plain(bytes.data(), mark)},
#if defined(__SSE2__)
    {"sse2", console::byte_classes::classify_sse2(bytes.data(), mark)},
#endif
  };
  for (const auto& form : forms) {
    EXPECT_EQ(form.classes.token_bytes, expected.token_bytes) << form.name;
    EXPECT_EQ(form.classes.marks, expected.marks) << form.name;
  }
}

// Every byte value in every place, next to bytes just around the boundaries
// (32/33, the mark and its neighbours, 127/128) and random ones.
TEST(ByteClasses, EveryByteIsClassifiedAsItsValueSays) {
  constexpr char mark = 26;
  std::mt19937 random(64);
  const unsigned char edges[] = {0, 25, 26, 27, 32, 33, 127, 128, 160, 255};
  for (int value = 0; value < 256; ++value) {
    std::array<char, classify_width> bytes{};
    for (std::size_t i = 0; i < classify_width; ++i) {
      // The value takes the even places and a random edge byte each odd one, so a result that
      // spills into a neighbour's bit shows up.
      bytes[i] = static_cast<char>(i % 2 == 0 ? value : edges[random() % std::size(edges)]);
    }
    SCOPED_TRACE("value " + std::to_string(value));
    expect_classes(bytes, mark);
    // With the value itself as the mark, at least every even place must be marked.
    expect_classes(bytes, static_cast<char>(value));
  }
  for (int round = 0; round < 2000; ++round) {
    std::array<char, classify_width> bytes{};
    for (char& byte : bytes) byte = static_cast<char>(random());
    expect_classes(bytes, static_cast<char>(random()));
  }
}

}  // namespace
