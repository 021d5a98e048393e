#include "pipe_peek.h"

#include <algorithm>

#include "compiler_marks.h"

namespace platform {

HOT_PATH InputView PipePeek::view(char* buffer, std::size_t capacity) noexcept {
  if (take_error_ != 0) return {buffer, 0, take_error_};
  if (direct_) return read_directly(buffer, capacity);
  if (begin_ == end_) {
    const IoResult peeked = pipe_.peek(block_.data(), block_size);
    if (peeked.error != 0) direct_ = true;
    begin_ = 0;
    end_ = peeked.error != 0 ? 0 : std::min(peeked.count, block_size);
    if (end_ == 0) return read_directly(buffer, capacity);
  }
  const std::size_t count = std::min(capacity, end_ - begin_);
  const char* const bytes = block_.data() + begin_;
  begin_ += count;
  handed_out_ += count;
  // The block is used up: what it held leaves the pipe before the next peek.
  if (begin_ == end_) take_handed_out();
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
