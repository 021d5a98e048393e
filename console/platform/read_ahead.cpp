#include "read_ahead.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hot_path.h"

namespace platform {

HOT_PATH IoResult ReadAhead::read(char* buffer, std::size_t capacity) noexcept {
  if (direct_) return read_directly(buffer, capacity);
  const std::size_t wanted = std::min(capacity, block_size);
  if (end_ - begin_ < wanted) {
    const IoResult filled = fill_to(wanted);
    if (filled.error != 0) {
      // A block read failed somewhere past what was handed out. Reads straight
      // from the file might have gone well up to there, or failed earlier: only
      // the file can tell. So its position goes back to where they would be, and
      // from now on they are made (this one included), as without a read-ahead.
      if (!put_back()) return {0, filled.error};
      direct_ = true;
      begin_ = end_ = 0;
      return read_directly(buffer, capacity);
    }
  }
  const std::size_t count = std::min(wanted, end_ - begin_);
  std::memcpy(buffer, block_.data() + begin_, count);
  begin_ += count;
  handed_out_ += count;
  return {count, 0};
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

IoResult ReadAhead::read_directly(char* buffer, std::size_t capacity) noexcept {
  const IoResult got = file_.read(buffer, capacity);
  handed_out_ += std::min(got.count, capacity);
  return got;
}

bool ReadAhead::put_back() const noexcept { return file_.set_position(start_ + handed_out_); }

namespace {

bool decided = false;
ReadAhead* read_ahead = nullptr;

}  // namespace

ReadAhead* standard_input_read_ahead() noexcept {
  if (!decided) {
    decided = true;
    if (std::getenv(small_reads_switch) == nullptr) read_ahead = open_standard_input_read_ahead();
  }
  return read_ahead;
}

void put_back_standard_input() noexcept {
  if (read_ahead != nullptr) read_ahead->put_back();
}

}  // namespace platform
