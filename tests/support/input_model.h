#pragma once

// An independent model of standard input as the programs read it, for the
// input's unit tests and the dialogue fuzz targets: tokens of bytes above 32
// after any bytes 0..32, at most a given length; the line discard up to and
// including the next LF; the end of the data or the first Ctrl+Z (byte 26)
// ends the input for good.
//
// Example, with "  42 7\r\n9\r\n": token(32) == "42"; discard_line(); token(32) == "9".

#include <cstddef>
#include <string_view>

namespace exact {

class InputModel {
 public:
  explicit InputModel(std::string_view data);

  // Empty when the input ends before a token.
  std::string_view token(std::size_t max_length);
  void discard_line();
  // Whether an operation has met the Ctrl+Z: it came to the mark's place
  // still wanting a byte (a token cut at its limit there does not).
  bool ended() const { return ended_; }

 private:
  std::string_view data_;  // up to the first Ctrl+Z
  bool marked_;            // a Ctrl+Z follows data_
  std::size_t position_ = 0;
  bool ended_ = false;
};

}  // namespace exact
