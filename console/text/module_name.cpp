/*
 * Reduces a module's path to its file name in code page 866, from UTF-8 or UTF-16, and finds the
 * file mapped at an address in text laid out like /proc/self/maps. Both name functions cut the
 * directories off before converting and give `unknown` for an empty path. The mapping lookup
 * returns its path unconverted, empty when nothing matches, so from_utf8_path can take either
 * result.
 */
#include "module_name.h"

#include <algorithm>
#include <cstddef>

#include "cp866_utf16.h"
#include "cp866_utf8.h"

namespace module_name {
namespace {

// The hexadecimal number at the start of `text`, and where it stops.
std::uintptr_t read_hex(std::string_view text, std::size_t& at) {
  std::uintptr_t value = 0;
  for (; at < text.size(); ++at) {
    const char digit = text[at];
    unsigned nibble = 0;
    if (digit >= '0' && digit <= '9') {
      nibble = static_cast<unsigned>(digit - '0');
    } else if (digit >= 'a' && digit <= 'f') {
      nibble = static_cast<unsigned>(digit - 'a' + 10);
    } else if (digit >= 'A' && digit <= 'F') {
      nibble = static_cast<unsigned>(digit - 'A' + 10);
    } else {
      break;
    }
    value = value << 4 | nibble;
  }
  return value;
}

constexpr std::string_view deleted_mark = " (deleted)";

}  // namespace

std::string from_utf8_path(std::string_view path) {
  if (path.empty()) return std::string(unknown);
  const std::size_t slash = path.find_last_of('/');
  std::string name(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  // In place is possible because a character takes at least one byte and gives exactly one:
  // writing never overtakes reading.
  name.resize(static_cast<std::size_t>(cp866::from_utf8(name.data(), name.size(), name.data()) -
                                       name.data()));
  return name;
}

// At most one byte a unit. A file name holds no line feed, where one call of
// the conversion would stop; the loop takes the name whole all the same.
std::string from_utf16_path(std::u16string_view path) {
  if (path.empty()) return std::string(unknown);
  const std::size_t backslash = path.find_last_of(u'\\');
  const std::u16string_view units =
      path.substr(backslash == std::u16string_view::npos ? 0 : backslash + 1);
  std::string name(units.size(), '\0');
  std::size_t used = 0;
  std::size_t made = 0;
  while (used < units.size()) {
    // With `false`, a high surrogate ending the name becomes '?'; left unused, it would keep this
    // loop running forever.
    const cp866::Utf16Conversion piece = cp866::from_utf16(
        units.data() + used, units.size() - used, name.data() + made, name.size() - made, false);
    used += piece.units_used;
    made += piece.bytes_made;
  }
  name.resize(made);
  return name;
}

std::string mapped_path(std::string_view maps, std::uintptr_t address) {
  std::string path;
  for (std::size_t line = 0; line < maps.size() && path.empty();) {
    const std::size_t end = std::min(maps.find('\n', line), maps.size());
    std::size_t at = line;
    const std::uintptr_t start = read_hex(maps, at);
    std::uintptr_t stop = 0;
    // Without a '-', `stop` stays 0 and the line matches no address.
    if (at < maps.size() && maps[at] == '-') stop = read_hex(maps, ++at);
    const std::size_t slash = maps.find('/', line);
    // The end is exclusive: 1000-2000 holds 0x1fff, not 0x2000. A mapping without a path finds its
    // slash on a later line or nowhere, so `slash < end` rejects it.
    if (start <= address && address < stop && slash < end) path = maps.substr(slash, end - slash);
    line = end + 1;
  }
  if (path.ends_with(deleted_mark)) path.resize(path.size() - deleted_mark.size());
  constexpr std::string_view escaped_line_feed = "\\012";
  for (std::size_t at = path.find(escaped_line_feed); at != std::string::npos;
       at = path.find(escaped_line_feed, at + 1)) {
    path.replace(at, escaped_line_feed.size(), 1, '\n');
  }
  return path;
}

}  // namespace module_name
