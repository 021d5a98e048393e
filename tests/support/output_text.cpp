#include "output_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace dialogue {
namespace {

// Code page 866, bytes 0x80 to 0xFF, as UTF-8: written out here, apart from
// the console's own tables, so that a message never depends on the code it
// reports about.
constexpr std::array<std::string_view, 128> cp866_upper = {
    // 0x80: А to Я
    "А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",  //
    "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я",  //
    // 0xA0: а to п
    "а", "б", "в", "г", "д", "е", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",  //
    // 0xB0: shades and box drawing
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  //
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  //
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  //
    // 0xE0: р to я
    "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я",  //
    // 0xF0
    "Ё", "ё", "Є", "є", "Ї", "ї", "Ў", "ў", "°", "∙", "·", "√", "№", "¤", "■", "\u00A0",  //
};

constexpr std::size_t context_lines = 3;      // shown before and after the differing line
constexpr std::size_t whole_text_lines = 40;  // a text this short is shown whole

// The escape of a byte that is not shown as a character: \r, \n, \t, \xNN.
std::string escape(unsigned char byte) {
  switch (byte) {
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\t': return "\\t";
    default: {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      return code;
    }
  }
}

// One byte as text, and how many columns it takes on a terminal.
struct Shown {
  std::string text;
  std::size_t columns;
};

Shown shown(unsigned char byte) {
  if (byte >= 0x80) return {std::string(cp866_upper[byte - 0x80]), 1};
  if (byte == '\\') return {"\\\\", 2};
  if (byte >= 0x20 && byte < 0x7F) return {std::string(1, static_cast<char>(byte)), 1};
  std::string text = escape(byte);
  const std::size_t columns = text.size();
  return {std::move(text), columns};
}

// The lines of a text, each with its LF; a last line without one counts too.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

// The columns that the first `count` bytes of a line take when shown.
std::size_t columns_of(std::string_view line, std::size_t count) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < count && i < line.size(); ++i) {
    columns += shown(static_cast<unsigned char>(line[i])).columns;
  }
  return columns;
}

// One side around the differing line (0-based `at`), numbered from 1, that
// line marked with ">" and a caret under its first differing character.
std::string side(std::string_view text, std::size_t at, std::size_t column_bytes) {
  const std::vector<std::string_view> lines = lines_of(text);
  const bool whole = lines.size() <= whole_text_lines;
  const std::size_t first = whole || at < context_lines ? 0 : at - context_lines;
  const std::size_t last = whole ? lines.size() : std::min(lines.size(), at + context_lines + 1);
  std::string out;
  if (first > 0) out += "          (" + std::to_string(first) + " lines before)\n";
  for (std::size_t i = first; i < last; ++i) {
    const std::string number = std::to_string(i + 1);
    out += i == at ? "  > " : "    ";
    out += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + " | ";
    out += readable(lines[i]) + "\n";
    if (i == at) {
      out += "         | " + std::string(columns_of(lines[i], column_bytes), ' ') + "^\n";
    }
  }
  if (at >= lines.size()) {
    out += "  > " + std::string(text.empty() ? "(empty)" : "(ends before this line)") + "\n";
  }
  if (last < lines.size())
    out += "          (" + std::to_string(lines.size() - last) + " lines after)\n";
  return out;
}

std::string line_at(std::string_view text, std::size_t at) {
  const std::vector<std::string_view> lines = lines_of(text);
  if (at >= lines.size()) return "(no such line)";
  std::string quoted(1, '"');
  quoted += raw_bytes(lines[at]);
  quoted += '"';
  return quoted;
}

}  // namespace

std::string readable(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) text += shown(static_cast<unsigned char>(ch)).text;
  return text;
}

std::string raw_bytes(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\\' || byte == '"') {
      text += '\\';
      text += ch;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += ch;
    } else {
      text += escape(byte);
    }
  }
  return text;
}

std::string output_difference(std::string_view actual, std::string_view expected) {
  if (actual == expected) return {};
  const auto mismatch =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(mismatch.first - actual.begin());
  // The bytes before `at` are the same on both sides, and so are the line and
  // the column where they part.
  const std::string_view common = actual.substr(0, at);
  const auto line = static_cast<std::size_t>(std::count(common.begin(), common.end(), '\n'));
  const std::size_t last_line_end = common.rfind('\n');
  const std::size_t line_start = last_line_end == std::string_view::npos ? 0 : last_line_end + 1;
  const std::size_t column_bytes = at - line_start;
  const std::size_t column = 1 + columns_of(actual.substr(line_start), column_bytes);

  std::string out = "outputs part at byte " + std::to_string(at) + ": line " +
                    std::to_string(line + 1) + ", column " + std::to_string(column) + " (actual " +
                    std::to_string(actual.size()) + " bytes, expected " +
                    std::to_string(expected.size()) + ")\n";
  out += "actual, as text (CP866 in UTF-8; \\r CR, \\n LF, \\xNN another control byte):\n";
  out += side(actual, line, column_bytes);
  out += "expected, as text:\n";
  out += side(expected, line, column_bytes);
  out += "line " + std::to_string(line + 1) + ", raw bytes:\n";
  out += "  actual:   " + line_at(actual, line) + "\n";
  out += "  expected: " + line_at(expected, line) + "\n";
  return out;
}

}  // namespace dialogue
