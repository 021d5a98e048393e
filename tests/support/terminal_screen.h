#pragma once

// What a terminal shows, from the bytes a program sends it: the subset of an
// xterm's behaviour that the programs and wine's console use. Text is taken as
// UTF-8 (a byte that is not part of a valid sequence shows as U+FFFD); CR, LF,
// backspace and tab move the cursor; the CSI sequences for cursor movement,
// erasing in the line and on the screen, and a cursor position report are
// obeyed; colours, modes and window titles are passed over. Lines scrolled off
// the top are kept, so text() holds the whole session.
//
//   TerminalScreen screen(80, 25);
//   screen.feed("ab\r\ncd\x1b[K\r\n");  // screen.text() == "ab\ncd\n\n"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dialogue {

class TerminalScreen {
 public:
  TerminalScreen(int columns, int rows);

  // Takes the next bytes the program wrote.
  void feed(std::string_view bytes);

  // What the screen shows now, with the lines scrolled away above it: UTF-8,
  // lines ended by "\n", blanks at line ends dropped; it ends with the line of
  // the cursor (empty after a line end) or the last line that is not empty.
  std::string text() const;

  // Bytes the terminal answers with (a cursor position report), taken once.
  std::string take_replies();

 private:
  enum class State { text, escape, escape_skip_one, csi, osc, osc_escape };

  void put(char32_t character);
  void control(char byte);
  void csi(char final_byte);
  void line_feed();
  void erase_in_line(int mode);
  void erase_in_display(int mode);
  int parameter(std::size_t index, int fallback) const;

  int columns_;
  int rows_;
  std::vector<std::u32string> lines_;     // rows_ lines of columns_ cells
  std::vector<std::u32string> scrolled_;  // lines gone off the top
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;  // a character went into the last column
  State state_ = State::text;
  std::string sequence_;  // parameters of the CSI sequence being read
  char32_t pending_ = 0;  // the UTF-8 sequence being read
  int pending_left_ = 0;
  std::vector<int> parameters_;
  std::string replies_;
};

}  // namespace dialogue
