// Typed UTF-16 text as code page 866 bytes.

#include "cp866_utf16.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cp866.h"

namespace {

struct Converted {
  std::string bytes;
  // Counts UTF-16 units, not characters: a surrogate pair adds 2 here but a single '?' to bytes.
  std::size_t units_used;
  bool line_ended;

  bool operator==(const Converted&) const = default;
};

// The checker: one call of from_utf16 with room for `capacity` bytes.
Converted convert(const std::u16string& units, std::size_t capacity, bool more_follow) {
  // The extra last byte is a guard beyond the capacity that from_utf16 is told of. It also keeps
  // the buffer non-empty in the row with no room.
  std::vector<char> bytes(capacity + 1, '\xAA');
  const cp866::Utf16Conversion done =
      cp866::from_utf16(units.data(), units.size(), bytes.data(), capacity, more_follow);
  EXPECT_EQ(bytes[capacity], '\xAA') << "wrote beyond the room";
  // The explicit length keeps a zero byte, which unit 0 converts to, as part of the result.
  return {std::string(bytes.data(), done.bytes_made), done.units_used, done.line_ended};
}

// Bytes are printed as decimal numbers, so control and upper bytes stay legible in a failure.
// Going through unsigned char keeps 0x84 as 132 instead of a negative number where char is signed.
std::string describe(const Converted& c) {
  std::string text;
  for (const unsigned char byte : c.bytes) {
    text += ' ';
    text += std::to_string(byte);
  }
  text += " | used ";
  text += std::to_string(c.units_used);
  if (c.line_ended) text += " | line end";
  return text;
}

struct Case {
  const char* name;
  std::u16string units;
  std::size_t capacity;
  // Matters for a high surrogate at the very end: with true it is left unused for the next call,
  // with false it becomes '?'.
  bool more_follow;
  Converted expected;
};

void check(const Case& c) {
  const Converted got = convert(c.units, c.capacity, c.more_follow);
  EXPECT_EQ(got, c.expected) << c.name << ":" << describe(got) << " instead of "
                             << describe(c.expected);
}

// Every unit of the Basic Multilingual Plane that is not a surrogate, alone:
// the characters of the 256 bytes come back as their bytes, every other
// character is '?'.
TEST(Cp866Utf16, EveryCharacterOfThePlaneIsItsByteOrAQuestionMark) {
  // The inverse of to_unicode, built from the table itself: -1 marks a unit that no byte stands
  // for. Indexing by the character relies on all 256 of them lying below 0x10000.
  std::vector<int> byte_of_unit(0x10000, -1);
  for (unsigned byte = 0; byte < 256; ++byte) {
    byte_of_unit[cp866::to_unicode(static_cast<unsigned char>(byte))] = static_cast<int>(byte);
  }
  std::size_t wrong = 0;
  for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
    // Surrogates are not characters on their own; the next test covers them alone and in pairs.
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const Converted got = convert(std::u16string(1, static_cast<char16_t>(unit)), 4, false);
    const int expected = byte_of_unit[unit] >= 0 ? byte_of_unit[unit] : '?';
    // The room is 4 bytes though one is due, so a surplus byte would show in the size. Only the
    // line feed may report a line end.
    const bool right = got.bytes.size() == 1 &&
                       static_cast<unsigned char>(got.bytes[0]) == expected &&
                       got.units_used == 1 && got.line_ended == (unit == u'\n');
    if (!right) {
      ++wrong;
      ADD_FAILURE() << "unit " << unit << ":" << describe(got);
      // Gives up at the eleventh failure, so a broken table does not print tens of thousands of
      // them.
      if (wrong > 10) break;
    }
  }
}

TEST(Cp866Utf16, CharactersBeyondThePlaneAndLoneSurrogatesAreQuestionMarks) {
  // Literals such as u"1\xDC00" u"2" are split because a hex escape takes every hex digit after
  // it, and the 2 would become part of the unit. In the waiting row the used count stops at 1,
  // before the high half, so the caller can offer it again with its partner.
  const Case cases[] = {
      {"a pair is one character", u"1😀2", 8, false, {"1?2", 4, false}},
      {"pairs one after another", u"😀😀", 8, false, {"??", 4, false}},
      {"a low half alone",
       u"1\xDC00"
       u"2",
       8,
       false,
       {"1?2", 3, false}},
      {"a high half before another character",
       u"1\xD83D"
       u"2",
       8,
       false,
       {"1?2", 3, false}},
      {"a high half before another pair", u"\xD83D😀", 8, false, {"??", 3, false}},
      {"a high half at the end, nothing more to come", u"1\xD83D", 8, false, {"1?", 2, false}},
      {"a high half at the end waits for its partner", u"1\xD83D", 8, true, {"1", 1, false}},
      {"a whole pair at the end does not wait", u"1😀", 8, true, {"1?", 3, false}},
      {"a low half at the end does not wait", u"1\xDC00", 8, true, {"1?", 2, false}},
  };
  for (const Case& c : cases) check(c);
}

TEST(Cp866Utf16, OneCallGivesAtMostOneLineAndNeverMoreThanTheRoom) {
  // Whichever comes first stops a call: the line feed, the full room or the end of the units. With
  // room for 3, "12\r\n" stops after the carriage return, leaving the line feed unused and
  // line_ended false; "1\r\n" fits exactly and reports the line end.
  const Case cases[] = {
      {"stops after the line feed", u"Да\r\nнет\r\n", 16, false, {"\x84\xA0\r\n", 4, true}},
      {"a lone line feed ends the line too", u"1\n2", 16, false, {"1\n", 2, true}},
      {"a lone carriage return does not", u"1\r2", 16, false, {"1\r2", 3, false}},
      {"the room is full before the line feed",
       u"Привет\r\n",
       3,
       false,
       {"\x8F\xE0\xA8", 3, false}},
      {"the carriage return fills the room", u"12\r\n", 3, false, {"12\r", 3, false}},
      {"the line feed fills the room", u"1\r\n", 3, false, {"1\r\n", 3, true}},
      {"a pair counts as one byte of room", u"😀😀😀\r\n", 2, false, {"??", 4, false}},
      {"no room", u"12", 0, false, {"", 0, false}},
      {"no units", u"", 8, true, {"", 0, false}},
      {"box characters and the number sign", u"╣№ ░\r\n", 8, false, {"\xB9\xFC \xB0\r\n", 6, true}},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
