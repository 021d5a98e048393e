/*
 * Ties both directions of the code page 866 table together: outside Windows the system's iconv
 * vouches for to_unicode over all 256 bytes, and the round trip extends that to from_unicode. The
 * remaining tests fix what has no byte and a few worked values, which also hold where iconv is not
 * used.
 */
#include "cp866.h"

#include <gtest/gtest.h>

#include <cstdint>

#ifndef _WIN32
#include <iconv.h>

#include <cstring>
#endif

namespace {

#ifndef _WIN32
// The system's own converter, an independent source for the whole code page.
char32_t system_unicode(unsigned char byte) {
  const iconv_t converter = iconv_open("UTF-32LE", "CP866");
  // Failure gives 0, which is also the true answer for byte 0, so the caller first probes with 'A'
  // and skips when that fails.
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return 0;
  // UTF-32LE puts the low byte first: 0xA8 arrives as 38 04 00 00 and becomes 0x0438.
  return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

TEST(Cp866, EveryByteIsTheSystemsCharacter) {
  if (system_unicode('A') != U'A') GTEST_SKIP() << "the system has no CP866 converter";
  for (unsigned byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(cp866::to_unicode(static_cast<unsigned char>(byte)),
              system_unicode(static_cast<unsigned char>(byte)))
        << "byte " << byte;
  }
}
#endif

TEST(Cp866, EveryByteComesBackFromItsCharacter) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto value = static_cast<unsigned char>(byte);
    EXPECT_EQ(cp866::from_unicode(cp866::to_unicode(value)), value) << "byte " << byte;
  }
}

TEST(Cp866, CharactersItLacksBecomeQuestionMarks) {
  // Some are direct neighbours of characters that do have bytes: U+0400 and U+0450 come just
  // before Ё and ё.
  for (const char32_t missing :
       {U'€', char32_t{U'№' + 1}, U'ä', U'\u0400', U'\u0450', U'😀', U'\uFFFD'}) {
    EXPECT_EQ(cp866::from_unicode(missing), '?') << static_cast<std::uint32_t>(missing);
  }
}

TEST(Cp866, TheConsolesTelltaleCharacters) {
  EXPECT_EQ(cp866::to_unicode(0xA8), U'и');  // Windows-1251 Ё as written
  EXPECT_EQ(cp866::to_unicode(0xB8), U'╕');  // Windows-1251 ё
  EXPECT_EQ(cp866::to_unicode(0xB9), U'╣');  // Windows-1251 №
  EXPECT_EQ(cp866::from_unicode(U'№'), 0xFC);
}

}  // namespace
