#include "read_ahead.h"

#include <algorithm>
#include <cstring>

#include "compiler_marks.h"

namespace console {

// The first piece, read into a new block when fewer bytes than a piece are
// held, then every whole piece held after it, which lie right behind it.
HOT_PATH InputView ReadAhead::pieces(char* buffer, std::size_t piece) noexcept {
  if (direct_) return read_directly(buffer, piece);
  if (end_ - begin_ < piece) {
    const IoResult filled = fill_to(piece);
    if (filled.error != 0) {
      // A block read failed somewhere past what was handed out. Reads straight
      // from the file might have gone well up to there, or failed earlier: only
      // the file can tell. So its position goes back to where they would be, and
      // from now on they are made (this one included), as without a read-ahead.
      if (end() != 0) return {buffer, 0, filled.error};
      direct_ = true;
      begin_ = end_ = 0;
      return read_directly(buffer, piece);
    }
  }
  const std::size_t held = end_ - begin_;
  const std::size_t count = held < piece ? held : held - held % piece;
  const char* const bytes = block_.data() + begin_;
  begin_ += count;
  handed_out_ += count;
  return {bytes, count, 0};
}

void ReadAhead::give_back(std::size_t count) noexcept {
  begin_ -= count;
  handed_out_ -= count;
}

int ReadAhead::end() noexcept { return file_.set_position(start_ + handed_out_); }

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

}  // namespace console
