#pragma once

// Where the console's bytes come from and go to. The programs bind these to the
// standard handles (standard_stream.h); the unit tests bind them to memory.

#include <cstddef>

#include "block_input.h"
#include "platform.h"

namespace console {

using platform::InputView;
using platform::IoResult;

class ByteSource {
 public:
  // Bytes that may be read from the start of what read_pieces() gives, and
  // past the end of a view of several pieces.
  static constexpr std::size_t view_reach = platform::input_view_reach;

  virtual ~ByteSource() = default;
  // At most `capacity` bytes; {0, 0} is the end of the input, {0, e} a failure.
  virtual IoResult read(char* buffer, std::size_t capacity) noexcept = 0;

  // What reads of `piece` bytes would give, one after another, where the
  // source holds them (a view valid until the next call): several pieces at
  // once, each `piece` bytes but the last, or one piece, possibly in `buffer`
  // (which must hold view_reach bytes). The reader counts the pieces as it
  // uses them, and gives back those it has not used when it stops early.
  virtual InputView read_pieces(char* buffer, std::size_t piece) noexcept {
    const IoResult got = read(buffer, piece);
    return {buffer, got.count, got.error};
  }
  // The last `count` bytes of the latest read_pieces() go back unread (whole
  // pieces from its end): the next read gives them again.
  virtual void give_back(std::size_t /*count*/) noexcept {}

  // Told once the input has ended for good at a Ctrl+Z: nothing more is read,
  // and a source that reads ahead puts back what it holds.
  virtual void end_for_good() noexcept {}
};

// What opening a sink tells: whether it is a console (which gets each statement
// at its end; anything else gets full blocks), or the error number that makes
// it unusable (0 when it is usable).
struct SinkOpening {
  bool console;
  int error;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Called once, before the first write.
  virtual SinkOpening open() noexcept = 0;
  virtual IoResult write(const char* bytes, std::size_t length) noexcept = 0;
};

}  // namespace console
