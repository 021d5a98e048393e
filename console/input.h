#pragma once

// Standard input as the console reads it: through a 128-byte buffer, one
// refill a time (at a terminal one refill is one typed line).
//
// End of input comes when a refill returns no bytes or when a Ctrl+Z (byte 26)
// is met anywhere in the data; it is final: the Ctrl+Z is not consumed and every
// later read meets the end again at once. A failed refill counts as the end of
// input for the operation at hand and leaves its error number for take_error().
//
// Example, with the bytes "  42 7\r\n9\r\n":
//   next_token(32) == "42"; discard_line(); next_token(32) == "9".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_scan.h"
#include "byte_stream.h"

namespace console {

class Input {
 public:
  static constexpr std::size_t buffer_size = 128;
  static constexpr std::size_t max_token_length = 64;
  static constexpr char end_of_input_mark = 26;  // Ctrl+Z

  explicit Input(ByteSource& source) noexcept : source_(source) {}

  // Passes over bytes 0..32 across any number of lines, then takes the run of
  // bytes above 32 that follows, at most `max_length` (<= 64) of them; the byte
  // that ends the token is not consumed. Empty when the input ends first. The
  // view stays valid until the next call on this Input.
  std::string_view next_token(std::size_t max_length) noexcept {
    BufferedToken token;
    if (take_buffered_token(max_length, token)) return token.text;
    return next_token_general(max_length);
  }

  // A token that lies whole within the buffered bytes, with its first eight
  // bytes as a word (first byte lowest; bytes past the token are whatever
  // follows it).
  struct BufferedToken {
    std::string_view text;
    std::uint64_t head;
  };

  // next_token() for the common case, kept inline for the array-filling loop:
  // a word from the current place holds the end of the separators, a word from
  // the token's start holds its end, and both lie within the buffered bytes.
  // False, with nothing consumed, for anything else (long runs, refills,
  // Ctrl+Z, the limit): then next_token() must be used.
  [[gnu::always_inline]] bool take_buffered_token(std::size_t max_length,
                                                  BufferedToken& token) noexcept {
    using namespace byte_scan;
    if (position_ >= end_ || at_end_ || max_length > max_token_length) return false;
    const std::uint64_t lead_flags = separator_end_flags(load_word(buffer_.data() + position_));
    const std::size_t start = position_ + first_flagged(lead_flags);
    if (lead_flags == 0 || start >= end_) return false;
    const std::uint64_t head = load_word(buffer_.data() + start);
    if (static_cast<char>(head) == end_of_input_mark) return false;
    const std::uint64_t flags = separator_flags(head);
    const std::size_t length = first_flagged(flags);
    if (flags == 0 || start + length >= end_ || length > max_length) return false;
    // The byte that ends the token is the flagged one of the same word.
    if (static_cast<char>(head >> (8 * length)) == end_of_input_mark) at_end_ = true;
    position_ = start + length;
    token = {{buffer_.data() + start, length}, head};
    return true;
  }

  // Drops the rest of the current line up to and including its LF (a CR before
  // it goes with it; a lone CR does not end a line). Stops at the end of input.
  void discard_line() noexcept;

  // The error number of the last failed refill since the previous call, or 0.
  int take_error() noexcept {
    const int error = error_;
    error_ = 0;
    return error;
  }

 private:
  // Makes at least one byte available; false at the end of input.
  bool fill() noexcept;
  std::string_view next_token_general(std::size_t max_length) noexcept;

  ByteSource& source_;
  // Eight bytes of slack let the scans load a whole word at any buffered byte.
  std::array<char, buffer_size + 8> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  int error_ = 0;
  std::array<char, max_token_length> token_{};
};

}  // namespace console
