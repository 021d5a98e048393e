#pragma once

// Whether a terminal speaks UTF-8, from the name of the locale the environment
// gives for characters: LC_ALL, then LC_CTYPE, then LANG, the first that is set
// and not empty. Only the name decides, whether or not that locale is
// installed: a UTF-8 locale names its character set `UTF-8` or `utf8`, in any
// case, after a dot ("ru_RU.UTF-8", "C.utf8", "de_DE.UTF-8@euro"). A name
// without one ("C", "POSIX", "ru_RU", "ru_RU.KOI8-R") is not a UTF-8 locale.
//
//   environment_names_utf8(nullptr, nullptr, "ru_RU.UTF-8") == true
//   environment_names_utf8("", "C", "C.UTF-8") == false   // LC_CTYPE decides

namespace terminal_utf8 {

// The three variables' values, nullptr for one that is not set.
bool environment_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang) noexcept;

}  // namespace terminal_utf8
