#pragma once

// Standard input asked of the system in large blocks and handed out in place:
// each piece a reader asks for is a view of the block, not a copy, and the
// pieces are exactly those that reads of that size straight from the handle
// would have given (one possible history of them, for a pipe). A regular file
// is read ahead (read_ahead.h), a pipe is peeked (pipe_peek.h); either way
// settle() makes the handle stand where those reads would have left it.
//
// A reader may also take every piece the block holds at once (pieces()) and
// count the pieces itself as it uses them; what it has not used when it stops
// goes back (give_back()) before the handle is settled.
//
// Example, 300 bytes and pieces of 128:
//   view(buffer, 128) -> 128 bytes, 128 bytes, 44 bytes, then the end;
//   pieces(buffer, 128) -> 300 bytes; give_back(172) -> the next view gives
//   the last 172 bytes again, as 128 and 44.

#include <cstddef>

#include "platform.h"

namespace platform {

// Bytes handed out for a read: `count` bytes from `bytes` (a block's bytes,
// or the caller's buffer), or 0 and an error number; {.., 0, 0} is the end of
// the input. Up to input_view_reach bytes from `bytes` on may be read,
// whatever they hold past `count`; from a view of several pieces (pieces()),
// as many past its end too.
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

  // Every piece of `piece` (<= 128) bytes that view() would give next without
  // asking the system again, in one view: all of them `piece` bytes long but
  // the last. Where the block holds less than a piece, the same as view().
  virtual InputView pieces(char* buffer, std::size_t piece) noexcept = 0;

  // The last `count` bytes of the latest pieces() were not used: they are
  // handed out again, as if never asked for. Whole pieces from its end.
  virtual void give_back(std::size_t count) noexcept = 0;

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
