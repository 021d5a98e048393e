#pragma once

// Standard input that is a pipe, looked into without being emptied: a peek
// copies what the pipe holds (up to a block) and leaves it there; the block is
// then handed out in pieces of the size asked for, the last one short, as
// reads of that size would have given it when the pipe held just those bytes.
// The bytes handed out are taken from the pipe when the block is used up and
// at settle(), never more: a reader of the same pipe after this one finds
// exactly what the small reads would have left. A block handed out whole
// (pieces()) is used up when the next one is asked for; what the reader gives
// back by then is not taken.
//
// A peek waits while the pipe is empty, as a read does, or says it is empty:
// then one read straight from the pipe is made, of the size asked for. A peek
// that fails (a pipe that cannot be peeked) makes every read from then on one
// straight from the pipe; nothing is owed then, since a block is peeked only
// once the one before it is taken.
//
// How the pipe is peeked, read and taken from is each system's business
// (linux/pipe_peek_linux.cpp, windows/pipe_peek_windows.cpp).
//
// Example, the pipe holding 300 bytes:
//   view(buffer, 128) -> 128, 128, 44 bytes (one peek; the 300 taken with the 44)
//   then a peek that waits for more, or the end;
//   pieces(buffer, 128) -> 300 bytes, then give_back(172): 128 taken at settle().

#include <array>
#include <cstddef>
#include <cstdint>

#include "block_input.h"
#include "platform.h"

namespace platform {

struct PipeAccess {
  // Copies up to `capacity` bytes that the pipe holds and leaves them there,
  // waiting while it holds none, or gives {0, 0} when it holds none (at its
  // end, or for now); {0, e} when the pipe cannot be peeked.
  IoResult (*peek)(char* buffer, std::size_t capacity) noexcept;
  // One read straight from the pipe (a count, 0 at its end, or 0 and an error).
  IoResult (*read)(char* buffer, std::size_t capacity) noexcept;
  // Takes `count` bytes that a peek gave from the pipe: 0, or an error number.
  int (*take)(std::size_t count) noexcept;
};

class PipePeek final : public BlockInput {
 public:
  static constexpr std::size_t block_size = std::size_t{1} << 20;
  // The first peek asks for this much; each peek that gets all it asked for
  // doubles the next one's size, up to a block. A short input thus touches few
  // of the block's pages (each page's first use costs the system more than
  // copying it), and a long one is peeked a block at a time.
  static constexpr std::size_t first_peek_size = std::size_t{64} << 10;

  explicit PipePeek(PipeAccess pipe) noexcept : pipe_(pipe) {}

  InputView view(char* buffer, std::size_t capacity) noexcept override;
  InputView pieces(char* buffer, std::size_t piece) noexcept override;
  void give_back(std::size_t count) noexcept override;
  bool settle() noexcept override { return take_handed_out(); }

  std::uint64_t handed_out() const noexcept { return handed_out_; }
  std::uint64_t taken() const noexcept { return taken_; }

 private:
  InputView hand_out(char* buffer, std::size_t capacity, std::size_t most) noexcept;
  bool take_handed_out() noexcept;
  InputView read_directly(char* buffer, std::size_t capacity) noexcept;

  PipeAccess pipe_;
  bool direct_ = false;
  // A failed take: the pipe holds bytes already handed out, so it is not
  // read again; every later read gives this error.
  int take_error_ = 0;
  std::uint64_t handed_out_ = 0;
  std::uint64_t taken_ = 0;
  std::size_t peek_size_ = first_peek_size;
  // The peeked bytes not handed out: block_[begin_, end_).
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // Left uninitialised: in static storage, or in storage fresh from the
  // system, it costs no page until it is used.
  std::array<char, block_size + input_view_reach>
      block_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

}  // namespace platform
