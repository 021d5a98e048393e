#include "cp866_utf16.h"

#include "cp866.h"

namespace cp866 {
namespace {

constexpr char16_t line_feed = u'\n';
constexpr char missing = '?';

bool is_high_surrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

Utf16Conversion from_utf16(const char16_t* units, std::size_t count, char* bytes,
                           std::size_t capacity, bool more_follow) noexcept {
  std::size_t used = 0;
  std::size_t made = 0;
  while (used < count && made < capacity) {
    const char16_t unit = units[used];
    if (is_high_surrogate(unit)) {
      if (used + 1 == count && more_follow) break;
      // A pair stands for a character beyond code page 866; its low half goes
      // with it. A high half without its low one is itself a missing character.
      used += used + 1 < count && is_low_surrogate(units[used + 1]) ? 2 : 1;
      bytes[made++] = missing;
      continue;
    }
    // A lone low surrogate is no character of the code page either: '?'.
    bytes[made++] = static_cast<char>(from_unicode(unit));
    ++used;
    if (unit == line_feed) return {used, made, true};
  }
  return {used, made, false};
}

}  // namespace cp866
