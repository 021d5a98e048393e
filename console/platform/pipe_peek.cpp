#include "pipe_peek.h"

#include <algorithm>

#include "compiler_marks.h"

namespace platform {

HOT_PATH InputView PipePeek::view(char* buffer, std::size_t capacity) noexcept {
  const InputView got = hand_out(buffer, capacity, capacity);
  // The block is used up: what it held leaves the pipe before the next peek.
  if (got.bytes != buffer && begin_ == end_) take_handed_out();
  return got;
}

// All the block holds, the last piece short. Its bytes leave the pipe at the
// next call, when the reader has used them all, or at settle() after it has
// given back what it did not use.
HOT_PATH InputView PipePeek::pieces(char* buffer, std::size_t piece) noexcept {
  return hand_out(buffer, piece, block_size);
}

void PipePeek::give_back(std::size_t count) noexcept {
  begin_ -= count;
  handed_out_ -= count;
}

// At most `most` bytes of the block; when it is used up, what it held is
// taken from the pipe and the next block peeked. A read of at most `capacity`
// bytes straight from the pipe where there is no block.
InputView PipePeek::hand_out(char* buffer, std::size_t capacity, std::size_t most) noexcept {
  if (take_error_ != 0) return {buffer, 0, take_error_};
  if (direct_) return read_directly(buffer, capacity);
  if (begin_ == end_) {
    if (!take_handed_out()) return {buffer, 0, take_error_};
    const IoResult peeked = pipe_.peek(block_.data(), peek_size_);
    if (peeked.error != 0) direct_ = true;
    begin_ = 0;
    end_ = peeked.error != 0 ? 0 : std::min(peeked.count, peek_size_);
    if (end_ == peek_size_) peek_size_ = std::min(2 * peek_size_, block_size);
    if (end_ == 0) return read_directly(buffer, capacity);
  }
  const std::size_t count = std::min(most, end_ - begin_);
  const char* const bytes = block_.data() + begin_;
  begin_ += count;
  handed_out_ += count;
  return {bytes, count, 0};
}

bool PipePeek::take_handed_out() noexcept {
  if (take_error_ != 0) return false;
  if (handed_out_ == taken_) return true;
  take_error_ = pipe_.take(static_cast<std::size_t>(handed_out_ - taken_));
  if (take_error_ != 0) return false;
  taken_ = handed_out_;
  return true;
}

InputView PipePeek::read_directly(char* buffer, std::size_t capacity) noexcept {
  const IoResult got = pipe_.read(buffer, capacity);
  const std::size_t count = std::min(got.count, capacity);
  handed_out_ += count;
  taken_ += count;
  return {buffer, count, got.error};
}

}  // namespace platform
