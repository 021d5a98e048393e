#include "terminal_screen.h"

#include <algorithm>

namespace dialogue {
namespace {

constexpr char32_t replacement_character = U'\uFFFD';
constexpr char escape = '\x1B';
constexpr int tab_width = 8;

void append_utf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (character >> 18));
    text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

std::string shown(const std::u32string& line) {
  std::string text;
  for (const char32_t character : line) append_utf8(text, character);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

TerminalScreen::TerminalScreen(int columns, int rows)
    : columns_(columns), rows_(rows), lines_(rows, std::u32string(columns, U' ')) {}

void TerminalScreen::feed(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::text: break;
      case State::escape:
        if (ch == '[') {
          state_ = State::csi;
          sequence_.clear();
        } else if (ch == ']') {
          state_ = State::osc;
        } else if (ch == '(' || ch == ')' || ch == '#' || ch == '%') {
          state_ = State::escape_skip_one;
        } else {
          state_ = State::text;  // ESC 7, ESC 8, ESC = and the like: nothing shown
        }
        continue;
      case State::escape_skip_one: state_ = State::text; continue;
      case State::csi:
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::text;
          csi(ch);
        } else {
          sequence_ += ch;
        }
        continue;
      case State::osc:
        if (ch == '\a') state_ = State::text;
        if (ch == escape) state_ = State::osc_escape;
        continue;
      case State::osc_escape: state_ = ch == '\\' ? State::text : State::osc; continue;
    }
    // Text: UTF-8 sequences, control bytes and the start of escape sequences.
    if (pending_left_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        pending_ = (pending_ << 6) | (byte & 0x3F);
        if (--pending_left_ == 0) put(pending_);
        continue;
      }
      pending_left_ = 0;
      put(replacement_character);
    }
    if (byte < 0x20 || byte == 0x7F) {
      control(ch);
    } else if (byte < 0x80) {
      put(byte);
    } else if ((byte & 0xE0) == 0xC0) {
      pending_ = byte & 0x1F;
      pending_left_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      pending_ = byte & 0x0F;
      pending_left_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      pending_ = byte & 0x07;
      pending_left_ = 3;
    } else {
      put(replacement_character);
    }
  }
}

std::string TerminalScreen::text() const {
  std::vector<std::string> all;
  for (const std::u32string& line : scrolled_) all.push_back(shown(line));
  for (const std::u32string& line : lines_) all.push_back(shown(line));
  // Empty lines below the cursor are not part of the text.
  const std::size_t cursor_line = scrolled_.size() + static_cast<std::size_t>(row_);
  while (all.size() > cursor_line + 1 && all.back().empty()) all.pop_back();
  std::string text;
  for (const std::string& line : all) text += line + "\n";
  return text;
}

std::string TerminalScreen::take_replies() {
  std::string replies;
  replies.swap(replies_);
  return replies;
}

void TerminalScreen::put(char32_t character) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    line_feed();
  }
  lines_[row_][column_] = character;
  if (column_ + 1 < columns_) {
    ++column_;
  } else {
    wrap_pending_ = true;
  }
}

void TerminalScreen::control(char byte) {
  switch (byte) {
    case '\r':
      column_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f': line_feed(); break;
    case '\b':
      if (column_ > 0) --column_;
      wrap_pending_ = false;
      break;
    case '\t': column_ = std::min(columns_ - 1, (column_ / tab_width + 1) * tab_width); break;
    case escape: state_ = State::escape; break;
    default: break;  // the bell and the rest show nothing
  }
}

void TerminalScreen::line_feed() {
  wrap_pending_ = false;
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  scrolled_.push_back(lines_.front());
  lines_.erase(lines_.begin());
  lines_.emplace_back(columns_, U' ');
}

int TerminalScreen::parameter(std::size_t index, int fallback) const {
  if (index >= parameters_.size() || parameters_[index] == 0) return fallback;
  return parameters_[index];
}

void TerminalScreen::csi(char final_byte) {
  parameters_.clear();
  const bool private_mode = !sequence_.empty() && (sequence_[0] == '?' || sequence_[0] == '>');
  int value = 0;
  for (const char ch : sequence_) {
    if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
    } else if (ch == ';') {
      parameters_.push_back(value);
      value = 0;
    }
  }
  parameters_.push_back(value);
  if (private_mode) return;  // cursor visibility and other modes
  wrap_pending_ = false;
  const int count = parameter(0, 1);
  switch (final_byte) {
    case 'A': row_ = std::max(0, row_ - count); break;
    case 'B': row_ = std::min(rows_ - 1, row_ + count); break;
    case 'C': column_ = std::min(columns_ - 1, column_ + count); break;
    case 'D': column_ = std::max(0, column_ - count); break;
    case 'E': row_ = std::min(rows_ - 1, row_ + count), column_ = 0; break;
    case 'F': row_ = std::max(0, row_ - count), column_ = 0; break;
    case 'G': column_ = std::clamp(count - 1, 0, columns_ - 1); break;
    case 'd': row_ = std::clamp(count - 1, 0, rows_ - 1); break;
    case 'H':
    case 'f':
      row_ = std::clamp(parameter(0, 1) - 1, 0, rows_ - 1);
      column_ = std::clamp(parameter(1, 1) - 1, 0, columns_ - 1);
      break;
    case 'J': erase_in_display(parameters_[0]); break;
    case 'K': erase_in_line(parameters_[0]); break;
    case 'X':
      for (int at = column_; at < std::min(columns_, column_ + count); ++at) {
        lines_[row_][at] = U' ';
      }
      break;
    case 'P': {
      std::u32string& line = lines_[row_];
      const int removed = std::min(count, columns_ - column_);
      line.erase(column_, removed);
      line.append(removed, U' ');
      break;
    }
    case '@': {
      std::u32string& line = lines_[row_];
      line.insert(column_, std::min(count, columns_ - column_), U' ');
      line.resize(columns_);
      break;
    }
    case 'n':
      if (parameters_[0] == 6) {
        replies_ += "\x1B[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R";
      }
      break;
    default: break;  // colours, scroll regions and the rest change no text
  }
}

void TerminalScreen::erase_in_line(int mode) {
  std::u32string& line = lines_[row_];
  const int from = mode == 0 ? column_ : 0;
  const int to = mode == 1 ? column_ + 1 : columns_;
  for (int at = from; at < to; ++at) line[at] = U' ';
}

void TerminalScreen::erase_in_display(int mode) {
  if (mode == 3) {
    scrolled_.clear();
    return;
  }
  const int from = mode == 0 ? row_ + 1 : 0;
  const int to = mode == 1 ? row_ : rows_;
  erase_in_line(mode == 2 ? 2 : mode);
  for (int row = from; row < to; ++row) lines_[row].assign(columns_, U' ');
}

}  // namespace dialogue
