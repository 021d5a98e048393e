// Whether the terminal speaks UTF-8, from the locale names in the environment.

#include "utf8_locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LocaleCase {
  const char* lc_all;  // nullptr: not set
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

void check_locale(const LocaleCase& c) {
  const auto shown = [](const char* value) {
    return value == nullptr ? std::string("(unset)") : '"' + std::string(value) + '"';
  };
  EXPECT_EQ(terminal_utf8::environment_names_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
      << "LC_ALL=" << shown(c.lc_all) << " LC_CTYPE=" << shown(c.lc_ctype)
      << " LANG=" << shown(c.lang);
}

// The name says UTF-8 in any spelling and case, installed or not.
TEST(Utf8Locale, TheNameSaysUtf8) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, "xx_YY.Utf-8", true},
      {nullptr, nullptr, "en_US.uTF8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "ru_RU", false},
      {nullptr, nullptr, "ru_RU.KOI8-R", false},
      {nullptr, nullptr, "ru_RU.CP1251", false},
      {nullptr, nullptr, "UTF-8", false},
      {nullptr, nullptr, "ru_RU.UTF-16", false},
      {nullptr, nullptr, "ru_RU.UTF-8x", false},
      {nullptr, nullptr, "ru_RU.", false},
      {nullptr, nullptr, "ru_RU@UTF-8", false},
      {nullptr, nullptr, "ru_RU.utf8.bak", false},
  };
  for (const LocaleCase& c : cases) check_locale(c);
  // Longer than any fixed buffer a locale name might be kept in.
  const std::string long_name = std::string(1000, 'x') + ".UTF-8";
  check_locale({nullptr, nullptr, long_name.c_str(), true});
}

// LC_ALL, then LC_CTYPE, then LANG: the first that is set and not empty.
TEST(Utf8Locale, TheFirstVariableSetAndNotEmptyDecides) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, false},      {"", "", "", false},
      {"C", nullptr, "C.UTF-8", false},        {"C.UTF-8", "C", "C", true},
      {"", "xx_YY.utf8", "C", true},           {"", "C", "ru_RU.UTF-8", false},
      {nullptr, "", "ru_RU.UTF-8", true},      {"", "", "C.UTF-8", true},
      {"en_US.UTF-8", nullptr, nullptr, true},
  };
  for (const LocaleCase& c : cases) check_locale(c);
}

}  // namespace
