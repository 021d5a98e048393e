#include "input.h"

#include <algorithm>
#include <cstring>

#include "byte_classes.h"
#include "compiler_marks.h"

namespace console {
namespace {

constexpr char line_feed = '\n';

bool is_separator(char byte) noexcept {
  return static_cast<unsigned char>(byte) <= byte_classes::last_separator;
}

// Copies `length` (at most max_token_length) bytes eight at a time, in line
// rather than through a call of memcpy for a few bytes: up to seven bytes past
// the run are read and written too, which the reach of the
// buffered bytes and the slack of token_ allow.
void copy_run(char* to, const char* from, std::size_t length) noexcept {
  constexpr std::size_t word = 8;
  for (std::size_t at = 0; at < length; at += word) std::memcpy(to + at, from + at, word);
}

}  // namespace

// One refill is one read of at most a buffer's worth of bytes, and it happens
// only when every buffered byte has been used: at a terminal a read waits for a
// typed line, so the input must never read ahead of what the statement needs.
inline bool Input::fill() noexcept {
  if (at_end_) return false;
  if (position_ < end_) return true;
  position_ = 0;
  end_ = 0;
  mapped_ = false;
  const InputView got = source_.read_in_place(buffer_.data(), buffer_size);
  data_ = got.bytes;
  if (got.error != 0) error_ = got.error;
  if (got.count == 0) {
    // No bytes and no error: the input is over for good. A failure ends only
    // the operation at hand; the next one asks the source again.
    if (got.error == 0) at_end_ = true;
    return false;
  }
  end_ = std::min(got.count, buffer_size);
  mapped_ = map_.build(data_, end_, end_of_input_mark);
  return true;
}

void Input::end_at_mark() noexcept {
  at_end_ = true;
  source_.end_for_good();
}

// The way across refills, for what take_buffered_token() does not cover: the
// first token after a refill, a token cut by one, a Ctrl+Z in the buffer, the
// limit. It runs about once per refill. A mapped buffer is passed through by its
// map, a run of token bytes at a time; one with a Ctrl+Z a byte at a time. The
// Ctrl+Z stays where it is and at_end_ makes every later fill() refuse at once,
// so no operation after it reads again or sees the bytes behind it.
HOT_PATH std::string_view Input::next_token_general(std::size_t max_length) noexcept {
  for (;;) {
    if (!fill()) return {};
    if (mapped_) {
      position_ = std::min(map_.first_token_byte(position_), end_);
    } else {
      while (position_ < end_ && is_separator(data_[position_]) &&
             data_[position_] != end_of_input_mark) {
        ++position_;
      }
    }
    if (position_ < end_) break;
  }
  if (data_[position_] == end_of_input_mark) {
    end_at_mark();
    return {};
  }
  // The token is copied, since it may run on into the next refill, which reuses
  // the buffer. The loop stops before a refill once the limit is reached, so an
  // overlong run leaves its rest in the buffer (or in the source) for the next
  // token. A mapped buffer holds no Ctrl+Z, and its map tells where the run stops.
  const std::size_t limit = std::min(max_length, max_token_length);
  std::size_t length = 0;
  while (length < limit && fill()) {
    const std::size_t until = std::min(end_, position_ + (limit - length));
    if (mapped_) {
      const std::size_t stop = std::min(map_.first_gap(position_), until);
      copy_run(token_.data() + length, data_ + position_, stop - position_);
      length += stop - position_;
      position_ = stop;
      if (stop < until) return {token_.data(), length};
      continue;
    }
    while (position_ < until) {
      const char byte = data_[position_];
      if (byte == end_of_input_mark) {
        end_at_mark();
        return {token_.data(), length};
      }
      if (is_separator(byte)) return {token_.data(), length};
      token_[length++] = byte;
      ++position_;
    }
  }
  return {token_.data(), length};
}

// A CR needs no case of its own: it is dropped like any other byte, and a CR
// right before the LF thereby goes with the line. Only the buffer is used, so a
// line of any length passes through in 128-byte refills.
void Input::discard_line() noexcept {
  while (fill()) {
    while (position_ < end_) {
      const char byte = data_[position_];
      if (byte == end_of_input_mark) {
        end_at_mark();
        return;
      }
      ++position_;
      if (byte == line_feed) return;
    }
  }
}

}  // namespace console
