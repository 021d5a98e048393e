#pragma once

// Standard input asked of the system in large blocks and handed out in place:
// each piece a reader asks for is a view of the block, not a copy, and the
// pieces are exactly those that reads of that size straight from the handle
// would have given (one possible history of them, for a pipe). A regular file
// is read ahead (read_ahead.h), a pipe is peeked (pipe_peek.h); either way
// settle() makes the handle stand where those reads would have left it.
//
// Example, 300 bytes and views of 128:
//   view(buffer, 128) -> 128 bytes, 128 bytes, 44 bytes, then the end.

#include <cstddef>

#include "platform.h"

namespace platform {

// Bytes handed out for a read: `count` bytes from `bytes` (a block's bytes,
// or the caller's buffer), or 0 and an error number; {.., 0, 0} is the end of
// the input. Up to input_view_reach bytes from `bytes` on may be read,
// whatever they hold past `count`.
struct InputView {
  const char* bytes;
  std::size_t count;
  int error;
};

// Room for a map of a whole 128-byte piece and a token's reach past it.
constexpr std::size_t input_view_reach = 256;

class BlockInput {
 public:
  // At most `capacity` (<= 128) bytes. A view of the block when it has them;
  // bytes read straight from the handle land in `buffer`, which must hold
  // input_view_reach bytes.
  virtual InputView view(char* buffer, std::size_t capacity) noexcept = 0;

  // Puts the handle where the reads would have left it: every byte handed out
  // taken from it, none more. False when the system refuses.
  virtual bool settle() noexcept = 0;

 protected:
  BlockInput() = default;
  ~BlockInput() = default;
  BlockInput(const BlockInput&) = default;
  BlockInput& operator=(const BlockInput&) = default;
};

}  // namespace platform
