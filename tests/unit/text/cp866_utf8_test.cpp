// UTF-8 text as code page 866 bytes: typed text and Linux file names.

#include "cp866_utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "terminal_utf8.h"

namespace {

// The checker: the whole text converted into a buffer of its own, and in place.
std::string converted(const std::string& text) {
  std::string out(text.size() + 1, '\xAA');
  const char* const end = cp866::from_utf8(text.data(), text.size(), out.data());
  EXPECT_EQ(out[text.size()], '\xAA') << "wrote beyond the text's length";
  out.resize(static_cast<std::size_t>(end - out.data()));
  std::string in_place = text;
  in_place.resize(static_cast<std::size_t>(
      cp866::from_utf8(in_place.data(), in_place.size(), in_place.data()) - in_place.data()));
  EXPECT_EQ(in_place, out) << "in place";
  return out;
}

// Each of the 256 bytes, shown as its character in UTF-8 (terminal_utf8),
// comes back as itself: alone, and amid other text.
TEST(Cp866FromUtf8, EveryByteComesBackFromItsCharacter) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    std::string form(terminal_utf8::max_utf8_length, '\0');
    form.resize(static_cast<std::size_t>(terminal_utf8::cp866_to_utf8(one.data(), 1, form.data()) -
                                         form.data()));
    EXPECT_EQ(converted(form), one) << "byte " << byte;
    EXPECT_EQ(converted("a" + form + "z"), "a" + one + "z") << "byte " << byte;
  }
}

TEST(Cp866FromUtf8, FileNamesAndMalformedText) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII", "numtour", "numtour"},
      {"Russian letters", "тест", "\xE2\xA5\xE1\xE2"},
      {"Ё, ё, № and a box", "ЁёЖ№╣", "\xF0\xF1\x86\xFC\xB9"},
      {"no CP866 form", "é€😀x", "???x"},
      // C0 starts nothing (only ever overlong), its continuation byte is stray.
      {"overlong and surrogate", "\xC0\xAF\xE0\x80\xAF\xED\xA0\x80", "????"},
      {"stray continuation bytes",
       "\x80\xBF"
       "a",
       "??a"},
      {"bytes that start nothing", "\xF5\xFF", "??"},
      {"a sequence broken off by another", "\xE2\x95x\xD0\xD0\x96", "?x?\x86"},
      {"a sequence cut by the end", "ab\xF0\x9F\x98", "ab?"},
      {"beyond the last character", "\xF4\x90\x80\x80", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(converted(c.text), c.bytes) << c.name;
}

// The first character, as the typed-line reader takes it: a sequence cut by
// the end of the text is marked, so that its rest can be awaited.
TEST(Cp866FromUtf8, FirstCharacterTellsACutSequence) {
  struct Case {
    std::string text;
    cp866::Utf8Character expected;
  };
  const Case cases[] = {
      {"z", {'z', 1, false}},           {"\n", {'\n', 1, false}},
      {"Жz", {'\x86', 2, false}},       {"\xD0", {'?', 1, true}},
      {"\xE2\x95", {'?', 2, true}},     {"\xE2\x95z", {'?', 2, false}},
      {"\xF0\x9F\x98", {'?', 3, true}}, {"\x96", {'?', 1, false}},
  };
  for (const Case& c : cases) {
    const cp866::Utf8Character got = cp866::first_utf8_character(c.text.data(), c.text.size());
    EXPECT_EQ(got.byte, c.expected.byte) << c.text;
    EXPECT_EQ(got.length, c.expected.length) << c.text;
    EXPECT_EQ(got.cut, c.expected.cut) << c.text;
  }
}

}  // namespace
