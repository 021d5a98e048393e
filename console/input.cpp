#include "input.h"

#include <algorithm>

namespace console {
namespace {

// Bytes 0..32 (blank, tab, CR, LF and the other control bytes) separate tokens.
// The comparison is on the unsigned byte, so bytes above 127 belong to tokens.
constexpr unsigned char last_separator = 32;
constexpr char line_feed = '\n';

bool is_separator(char byte) noexcept {
  return static_cast<unsigned char>(byte) <= last_separator;
}

}  // namespace

// One refill is one read of at most a buffer's worth of bytes, and it happens
// only when every buffered byte has been used: at a terminal a read waits for a
// typed line, so the input must never read ahead of what the statement needs.
bool Input::fill() noexcept {
  if (at_end_) return false;
  if (position_ < end_) return true;
  position_ = 0;
  end_ = 0;
  const IoResult got = source_.read(buffer_.data(), buffer_.size());
  if (got.error != 0) error_ = got.error;
  if (got.count == 0) {
    // No bytes and no error: the input is over for good. A failure ends only
    // the operation at hand; the next one asks the source again.
    if (got.error == 0) at_end_ = true;
    return false;
  }
  end_ = std::min(got.count, buffer_.size());
  return true;
}

// The Ctrl+Z stays where it is and at_end_ makes every later fill() refuse at
// once, so no operation after it reads again or sees the bytes behind it.
std::string_view Input::next_token(std::size_t max_length) noexcept {
  const std::size_t limit = std::min(max_length, token_.size());
  for (;;) {
    if (!fill()) return {};
    const char byte = buffer_[position_];
    if (byte == end_of_input_mark) {
      at_end_ = true;
      return {};
    }
    if (!is_separator(byte)) break;
    ++position_;
  }
  // Usually the whole token lies in the buffer and is handed out in place.
  const std::size_t start = position_;
  const std::size_t stop = std::min(end_, start + limit);
  std::size_t scan = start;
  while (scan < stop && !is_separator(buffer_[scan])) ++scan;
  if (scan < end_ || scan - start == limit) {
    if (scan < end_ && buffer_[scan] == end_of_input_mark) at_end_ = true;
    position_ = scan;
    return {buffer_.data() + start, scan - start};
  }
  // Otherwise it runs on into the next refill, which reuses the buffer, so it
  // is copied. The loop stops before a refill once the limit is reached, so an
  // overlong run leaves its rest in the buffer (or in the source) for the next
  // token.
  std::size_t length = 0;
  while (length < limit && fill()) {
    const std::size_t until = std::min(end_, position_ + (limit - length));
    while (position_ < until) {
      const char byte = buffer_[position_];
      if (byte == end_of_input_mark) {
        at_end_ = true;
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
      const char byte = buffer_[position_];
      if (byte == end_of_input_mark) {
        at_end_ = true;
        return;
      }
      ++position_;
      if (byte == line_feed) return;
    }
  }
}

}  // namespace console
