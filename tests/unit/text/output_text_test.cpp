// The test support's view of the programs' output (tests/support/output_text.h),
// which every failed comparison of output shows: its code page 866 table
// against the console's, written apart from it, and the shape of a difference.

#include "output_text.h"

#include <gtest/gtest.h>

#include <string>

#include "cp866_utf8.h"

namespace output_text_test {

// The character shown is read back by the converter under test elsewhere, so the two tables check
// each other. The '?' given for an unknown character cannot pass as a match, since the values
// start at 0x80.
TEST(OutputText, EveryUpperByteShowsAsTheCharacterTheConsoleReadsBack) {
  for (int value = 0x80; value <= 0xFF; ++value) {
    const std::string byte(1, static_cast<char>(value));
    const std::string shown = dialogue::readable(byte);
    const cp866::Utf8Character read = cp866::first_utf8_character(shown.data(), shown.size());
    EXPECT_EQ(read.length, shown.size()) << "byte " << value << ": one character";
    EXPECT_EQ(read.byte, byte[0]) << "byte " << value << " shown as " << shown;
  }
}

TEST(OutputText, AsciiAndControlBytes) {
  struct Row {
    std::string bytes;
    const char* shown;
    const char* raw;
  };
  // The two views part on upper bytes, which are characters in one and hex escapes in the other,
  // and on the double quote, which only raw_bytes escapes. The last row passes its length of 6
  // because its final byte is zero, where a plain C string would end.
  const Row rows[] = {
      {"a=5    b=-1\r\n", "a=5    b=-1\\r\\n", "a=5    b=-1\\r\\n"},
      {"\x8B\xA0\xA1 \xB9"
       "1",
       "Лаб ╣1", "\\x8B\\xA0\\xA1 \\xB91"},
      {std::string("\t\x1A\x7F\\\"\0", 6), "\\t\\x1A\\x7F\\\\\"\\x00",
       "\\t\\x1A\\x7F\\\\\\\"\\x00"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(dialogue::readable(row.bytes), row.shown);
    EXPECT_EQ(dialogue::raw_bytes(row.bytes), row.raw);
  }
}

TEST(OutputText, ADifferenceNamesItsPlaceAndMarksItsLine) {
  struct Row {
    const char* name;
    std::string actual;
    std::string expected;
    const char* place;       // the first line of the message
    const char* marked;      // the actual side's marked line
    const char* caret_line;  // the line under it
  };
  // Byte offsets count from 0, lines and columns from 1. In the first row two lines of 3 bytes and
  // the 8 bytes of "Ср = 5.0" precede the difference: byte 14, column 9. The caret counts each
  // Cyrillic letter as one column, though it takes two bytes in UTF-8. When the output ends early
  // there is no caret, and the next heading follows at once.
  const Row rows[] = {
      {"a digit in the third line", "x\r\ny\r\n\x91\xE0 = 5.00\r\n",
       "x\r\ny\r\n\x91\xE0 = 5.01\r\n",
       "outputs part at byte 14: line 3, column 9 (actual 17 bytes, expected 17)",
       "  >    3 | Ср = 5.00\\r\\n", "         |         ^"},
      {"a line end that is only LF", "a\n", "a\r\n",
       "outputs part at byte 1: line 1, column 2 (actual 2 bytes, expected 3)", "  >    1 | a\\n",
       "         |  ^"},
      {"the output ends early", "a\r\n", "a\r\nb\r\n",
       "outputs part at byte 3: line 2, column 1 (actual 3 bytes, expected 6)",
       "  > (ends before this line)", "expected, as text:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string message = dialogue::output_difference(row.actual, row.expected);
    EXPECT_TRUE(message.starts_with(std::string(row.place) + "\n")) << message;
    // The line feeds around the text require the marked line and the one under it to be whole and
    // adjacent.
    EXPECT_NE(message.find(std::string("\n") + row.marked + "\n" + row.caret_line + "\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("  actual:   "), std::string::npos) << message;
  }
  // Equal outputs give an empty message.
  EXPECT_EQ(dialogue::output_difference("same\r\n", "same\r\n"), "");
}

TEST(OutputText, ALongOutputIsShownAroundItsDifference) {
  std::string expected;
  for (int i = 1; i <= 100; ++i) expected += std::to_string(i) + "\r\n";
  std::string actual = expected;
  actual.replace(expected.find("\n50\r") + 1, 2, "5O");
  const std::string message = dialogue::output_difference(actual, expected);
  EXPECT_NE(message.find("          (46 lines before)\n      47 | 47\\r\\n\n"), std::string::npos)
      << message;
  EXPECT_NE(message.find("  >   50 | 5O\\r\\n\n         |  ^\n"), std::string::npos) << message;
  EXPECT_NE(message.find("      53 | 53\\r\\n\n          (47 lines after)\n"), std::string::npos)
      << message;
}

}  // namespace output_text_test
