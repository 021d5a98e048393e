#include "read_ahead.h"

#include <algorithm>
#include <cstring>

#include "compiler_marks.h"

namespace platform {

IoResult ReadAhead::read(char* buffer, std::size_t capacity) noexcept {
  const InputView got = view(buffer, capacity);
  if (got.bytes != buffer) std::memcpy(buffer, got.bytes, got.count);
  return {got.count, got.error};
}

// The first piece as view() gives it (which reads the next block when
// needed), then every whole piece held after it, which lie right behind it.
HOT_PATH InputView ReadAhead::pieces(char* buffer, std::size_t piece) noexcept {
  const InputView first = view(buffer, piece);
  if (direct_ || first.count < piece) return first;
  const std::size_t held = end_ - begin_;
  const std::size_t more = held - held % piece;
  begin_ += more;
  handed_out_ += more;
  return {first.bytes, first.count + more, 0};
}

// Only a view of several pieces has pieces to give back: a direct read is one
// piece, all of it used, so nothing comes back after it.
void ReadAhead::give_back(std::size_t count) noexcept {
  begin_ -= count;
  handed_out_ -= count;
}

HOT_PATH InputView ReadAhead::view(char* buffer, std::size_t capacity) noexcept {
  if (direct_) return read_directly(buffer, capacity);
  const std::size_t wanted = std::min(capacity, block_size);
  if (end_ - begin_ < wanted) {
    const IoResult filled = fill_to(wanted);
    if (filled.error != 0) {
      // A block read failed somewhere past what was handed out. Reads straight
      // from the file might have gone well up to there, or failed earlier: only
      // the file can tell. So its position goes back to where they would be, and
      // from now on they are made (this one included), as without a read-ahead.
      if (!put_back()) return {buffer, 0, filled.error};
      direct_ = true;
      begin_ = end_ = 0;
      return read_directly(buffer, capacity);
    }
  }
  const std::size_t count = std::min(wanted, end_ - begin_);
  const char* const bytes = block_.data() + begin_;
  begin_ += count;
  handed_out_ += count;
  return {bytes, count, 0};
}

// The bytes held move to the front and the rest of the block is read, until
// `wanted` bytes are held or a read gives none: the end of the file for now.
// (A file that grows later is read again at the next call, as a direct read
// would.) Only a read of 0 bytes stops it: a short read is not the end.
IoResult ReadAhead::fill_to(std::size_t wanted) noexcept {
  const std::size_t held = end_ - begin_;
  std::memmove(block_.data(), block_.data() + begin_, held);
  begin_ = 0;
  end_ = held;
  while (end_ < wanted) {
    const IoResult got = file_.read(block_.data() + end_, block_size - end_);
    end_ += std::min(got.count, block_size - end_);
    if (got.error != 0) return got;
    if (got.count == 0) break;
  }
  return {end_, 0};
}

InputView ReadAhead::read_directly(char* buffer, std::size_t capacity) noexcept {
  const IoResult got = file_.read(buffer, capacity);
  const std::size_t count = std::min(got.count, capacity);
  handed_out_ += count;
  return {buffer, count, got.error};
}

bool ReadAhead::put_back() const noexcept { return file_.set_position(start_ + handed_out_); }

}  // namespace platform
