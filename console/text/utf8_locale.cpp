/*
 * Judges up to three locale names by their text alone. The first value that is neither null nor
 * empty settles the answer, even when that answer is false.
 */
#include "utf8_locale.h"

#include <string_view>

namespace terminal_utf8 {
namespace {

// ASCII letters compared without their case; no locale is asked.
bool same_ignoring_case(std::string_view text, std::string_view lower) noexcept {
  if (text.size() != lower.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char ch =
        text[at] >= 'A' && text[at] <= 'Z' ? static_cast<char>(text[at] - 'A' + 'a') : text[at];
    if (ch != lower[at]) return false;
  }
  return true;
}

}  // namespace

bool environment_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang) noexcept {
  for (const char* const value : {lc_all, lc_ctype, lang}) {
    if (value == nullptr || *value == '\0') continue;
    // language[_territory][.charset][@modifier]
    std::string_view name(value);
    name = name.substr(0, name.find('@'));
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view charset = name.substr(dot + 1);
    return same_ignoring_case(charset, "utf-8") || same_ignoring_case(charset, "utf8");
  }
  return false;
}

}  // namespace terminal_utf8
