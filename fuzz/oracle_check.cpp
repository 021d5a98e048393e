/*
 * Returns at once from a check that holds; otherwise prints the claim with the input made
 * printable, and aborts the process.
 */
#include "oracle_check.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::string escaped(std::string_view input) {
  std::string text;
  for (const char ch : input) {
    const auto byte = static_cast<unsigned char>(ch);
    // A backslash is escaped too, as \x5C, so that a literal \x41 in the input cannot be mistaken
    // for an escaped byte.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += ch;
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      text += code;
    }
  }
  return text;
}

void expect(bool holds, std::string_view what, std::string_view input) {
  if (holds) return;
  constexpr std::size_t shown_bytes = 4096;
  std::fprintf(stderr, "\noracle disagrees: %.*s\ninput (%zu bytes%s): \"%s\"\n",
               static_cast<int>(what.size()), what.data(), input.size(),
               input.size() > shown_bytes ? ", the first 4096 shown" : "",
               escaped(input.substr(0, shown_bytes)).c_str());
  std::abort();
}

}  // namespace fuzz
