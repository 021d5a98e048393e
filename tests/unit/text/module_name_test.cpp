// The running module's name from the systems' answers: the last part of a
// UTF-8 or UTF-16 path in CP866, and the path on a /proc/self/maps line.
// Worked rows: the CP866 bytes of the letters are typed out (т 0xE2, е 0xA5,
// с 0xE1), and '?' stands for a character the code page lacks.

#include "module_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace module_name_test {

struct PathCase {
  const char* name;
  std::u16string utf16_path;
  std::string utf8_path;
  std::string expected;
};

// The same path in both forms, the folders' separators aside.
TEST(ModuleName, LastPartOfAPathInCp866) {
  const PathCase rows[] = {
      {"a plain name", u"C:\\bin\\numtour.exe", "/usr/bin/numtour.exe", "numtour.exe"},
      {"a bare name", u"spanmean.exe", "spanmean.exe", "spanmean.exe"},
      {"Cyrillic letters", u"C:\\x\\\u0442\u0435\u0441\u0442.exe",
       "/x/\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.exe", "\xE2\xA5\xE1\xE2.exe"},
      {"a character the code page lacks", u"C:\\a\u20ACb",
       "/a\xE2\x82\xAC"
       "b",
       "a?b"},
      {"a line feed in the name, taken whole", u"C:\\a\nb.exe", "/a\nb.exe", "a\nb.exe"},
      {"a folder's end", u"C:\\bin\\", "/bin/", ""},
      {"no path at all", u"", "", "unknown"},
  };
  for (const PathCase& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(module_name::from_utf16_path(row.utf16_path), row.expected);
    EXPECT_EQ(module_name::from_utf8_path(row.utf8_path), row.expected);
  }
}

// The other separator is part of a name.
TEST(ModuleName, EachFormSplitsOnlyAtItsOwnSeparator) {
  EXPECT_EQ(module_name::from_utf8_path("/a\\b/c\\d"), "c\\d");
  EXPECT_EQ(module_name::from_utf16_path(u"C:\\a/b\\c/d"), "c/d");
}

struct MapsCase {
  const char* name;
  std::string maps;
  std::uintptr_t address;
  std::string expected;
};

TEST(ModuleName, MappedPathIsTheLineHoldingTheAddress) {
  const std::string maps =
      "1000-2000 r--p 00000000 08:01 11   /usr/lib/libc.so.6\n"
      "5000-7fff r-xp 00000000 08:01 12   /home/u/numtour\n"
      "8000-9000 rw-p 00000000 00:00 0    [heap]\n"
      "a000-b000 r-xp 00000000 08:01 13   /tmp/a\\012b (deleted)\n"
      "c000-d000 r-xp 00000000 08:01 14   /tmp/x (deleted) y\n"
      "e000-f000 r-xp 00000000 08:01 15   /tmp/last";
  const MapsCase rows[] = {
      {"the first byte of a range", maps, 0x5000, "/home/u/numtour"},
      {"inside a range", maps, 0x6abc, "/home/u/numtour"},
      {"the byte past a range", maps, 0x7fff, ""},
      {"the first line", maps, 0x1fff, "/usr/lib/libc.so.6"},
      {"a line with no path", maps, 0x8000, ""},
      {"between the ranges", maps, 0x4fff, ""},
      {"a deleted file with a line feed in its name", maps, 0xa100, "/tmp/a\nb"},
      {"the mark inside a name stays", maps, 0xc000, "/tmp/x (deleted) y"},
      {"the last line, with no line feed", maps, 0xe000, "/tmp/last"},
      {"an empty map", "", 0x5000, ""},
      {"two escapes", "0-ffff r-xp 0 0:0 1 /\\012\\012\n", 0x10, "/\n\n"},
  };
  for (const MapsCase& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(module_name::mapped_path(row.maps, row.address), row.expected);
  }
}

}  // namespace module_name_test
