#include "read_ahead.h"

#include <algorithm>
#include <cstring>

#include "compiler_marks.h"

namespace console {

// The first piece, read into a new block when fewer bytes than a piece are
// held, then every whole piece held after it, which lie right behind it.
HOT_PATH InputView ReadAhead::pieces(char* buffer, std::size_t piece) noexcept {
  if (direct_) return read_directly(buffer, piece);
  if (held_to_ - held_from_ < piece) {
    const IoResult filled = fill_to(piece);
    if (filled.error != 0) {
      // A block read failed somewhere past what was handed out. Reads straight
      // from the file might have gone well up to there, or failed earlier: only
      // the file can tell. So its position goes back to where they would be, and
      // from then on they are made (this one included), as without a read-ahead.
      if (put_in_place() != 0) return {buffer, 0, filled.error};
      direct_ = true;
      held_from_ = held_to_ = 0;
      return read_directly(buffer, piece);
    }
  }
  const std::size_t held = held_to_ - held_from_;
  return hand_out(held < piece ? held : held - held % piece);
}

ReadAhead::~ReadAhead() {
  if (reading_next_) static_cast<void>(file_.finish_read());
}

// A read of the next block under way is finished first (its bytes dropped):
// it moves the position too.
int ReadAhead::put_in_place() noexcept {
  read_next_ = false;
  if (reading_next_) {
    reading_next_ = false;
    static_cast<void>(file_.finish_read());
  }
  return file_.set_position(start_ + handed_out_);
}

// The bytes held (fewer than a piece) move to just before the next block: the
// one read on the thread when it was begun, otherwise the rest of the block
// is read in turn, until `wanted` bytes are held or a read gives none: the end
// of the file for then. (A file that grows later is read again at the next
// call, as a direct read would.) Only a read of 0 bytes stops it: a short read
// is not the end. A block that came back full begins the read of the next.
IoResult ReadAhead::fill_to(std::size_t wanted) noexcept {
  const std::size_t held = held_to_ - held_from_;
  const char* const held_bytes = block_ + held_from_;
  const bool had_next = reading_next_;
  IoResult next{0, 0};
  if (had_next) {
    next = file_.finish_read();
    reading_next_ = false;
    current_ ^= 1U;
  }
  char* const front = storage_[current_].data() + headroom;
  std::memmove(front - held, held_bytes, held);
  block_ = front - held;
  held_from_ = 0;
  held_to_ = held + std::min(next.count, read_size);
  if (next.error != 0) return next;
  // A next block that came back empty is the end for then, as a read of 0
  // bytes made in turn is.
  const bool at_end = had_next && next.count == 0;
  while (!at_end && held_to_ < wanted) {
    const std::size_t room = held + read_size - held_to_;
    const IoResult got = file_.read(block_ + held_to_, room);
    held_to_ += std::min(got.count, room);
    if (got.error != 0) return got;
    if (got.count == 0) break;
  }
  if (held_to_ - held == read_size) begin_next_block();
  return {held_to_, 0};
}

void ReadAhead::begin_next_block() noexcept {
  if (!read_next_ || file_.begin_read == nullptr) return;
  reading_next_ = file_.begin_read(storage_[current_ ^ 1U].data() + headroom, read_size);
  read_next_ = reading_next_;
}

IoResult ReadAhead::read_straight(char* buffer, std::size_t capacity) noexcept {
  return file_.read(buffer, capacity);
}

}  // namespace console
