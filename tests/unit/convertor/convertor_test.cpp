#include "convertor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cp866.h"

namespace {

// The mapping as ranges, written independently of the code: each range of
// Windows-1251 bytes and the CP866 byte its first member lands on.
unsigned char expected_oem(unsigned char byte) {
  struct Range {
    unsigned first, last, lands_on;
  };
  constexpr Range moved[] = {{0xC0, 0xDF, 0x80}, {0xE0, 0xEF, 0xA0}, {0xF0, 0xFF, 0xE0}};
  for (const Range& range : moved) {
    if (byte >= range.first && byte <= range.last) {
      return static_cast<unsigned char>(range.lands_on + (byte - range.first));
    }
  }
  return byte;
}

TEST(CyrToOem, EveryByteMapsByItsRange) {
  for (unsigned value = 0; value < 256; ++value) {
    const std::string one(1, static_cast<char>(value));
    const std::string converted = convertor::cyr_to_oem(one);
    ASSERT_EQ(converted.size(), 1U) << value;
    EXPECT_EQ(static_cast<unsigned char>(converted[0]),
              expected_oem(static_cast<unsigned char>(value)))
        << "byte " << value;
  }
}

// The two homes of the Russian letters agree for all 256 bytes: this
// arithmetic from Windows-1251, and the console's table of code page 866
// (console/text/cp866.h). Windows-1251 holds А..я at 0xC0..0xFF in the order
// of Unicode's U+0410..U+044F; each must land on the byte the table gives its
// letter, and every other byte stays as it is.
TEST(CyrToOem, LettersLandWhereTheConsolesTableHasThem) {
  constexpr unsigned first_letter = 0xC0;  // А in Windows-1251
  std::set<unsigned char> letter_bytes;
  for (unsigned value = 0; value < 256; ++value) {
    const auto converted = static_cast<unsigned char>(
        convertor::cyr_to_oem(std::string(1, static_cast<char>(value)))[0]);
    if (value < first_letter) {
      EXPECT_EQ(converted, value) << "byte " << value;
      continue;
    }
    const char32_t letter = U'А' + (value - first_letter);
    EXPECT_EQ(converted, cp866::from_unicode(letter)) << "byte " << value;
    EXPECT_EQ(cp866::to_unicode(converted), letter) << "byte " << value;
    letter_bytes.insert(converted);
  }
  // Every letter's own byte: 64 letters, 64 bytes.
  EXPECT_EQ(letter_bytes.size(), 64U);
}

TEST(CyrToOem, WholeTextKeepsLengthAndLeavesInputAlone) {
  std::string all;
  for (unsigned value = 0; value < 256; ++value) all += static_cast<char>(value);
  const std::string before = all;
  const std::string converted = convertor::cyr_to_oem(all);
  EXPECT_EQ(all, before);
  ASSERT_EQ(converted.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(converted[i]),
              expected_oem(static_cast<unsigned char>(all[i])));
  }
  EXPECT_EQ(convertor::cyr_to_oem(""), "");
}

TEST(CyrToOem, BoundariesAndSignsOutsideTheAlphabet) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"\xBF", "\xBF"},     {"\xC0", "\x80"},
      {"\xDF", "\x9F"},     {"\xE0", "\xA0"},
      {"\xEF", "\xAF"},     {"\xF0", "\xE0"},
      {"\xFF", "\xEF"},     {"\xA8\xB8\xB9", "\xA8\xB8\xB9"},  // Ё, ё and № keep their bytes
      {"a= 1.5", "a= 1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertor::cyr_to_oem(c.input), c.output) << c.input;
}

TEST(CyrToOem, IsNotIdempotent) {
  // CP866 р..я (0xE0..0xEF) sit where Windows-1251 has а..п and move again.
  EXPECT_EQ(convertor::cyr_to_oem(convertor::cyr_to_oem("\xF0")), "\xA0");
}

}  // namespace
