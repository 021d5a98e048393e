#pragma once

// Standard input that is a pipe, looked into without being emptied: a peek
// copies what the pipe holds (up to a block) and leaves it there; the block is
// then handed out as the pieces that reads of that size would have given when
// the pipe held just those bytes. The bytes handed out are taken from the pipe
// when the next block is asked for and at end(), never more: a reader of the
// same pipe after this one finds exactly what the small reads would have left.
//
// A short piece is handed out only where the pipe held no more: a peek cut
// short (by the size of the copy the system makes, say) hands out its whole
// pieces and leaves the rest in the pipe for the next peek.
//
// A peek waits while the pipe is empty, as a read does, or says it is empty:
// then one read straight from the pipe is made, of a piece. A peek that fails
// (a pipe that cannot be peeked, or one written in packets) makes every read
// from then on one straight from the pipe; nothing is owed then, since a block
// is peeked only once the one before it is taken. A take the system refuses
// is made by reading the bytes instead; when that fails too, every later read
// gives its error.
//
// How the pipe is peeked, read and taken from is each system's business
// (platform.h, PipeAccess).
//
// Example, the pipe holding 300 bytes:
//   pieces(buffer, 128) -> 300 bytes; give_back(172); end() takes 128.

#include <array>
#include <cstddef>
#include <cstdint>

#include "byte_stream.h"
#include "platform.h"

namespace console {

class PipePeek final : public ByteSource {
 public:
  static constexpr std::size_t block_size = std::size_t{1} << 20;
  // The first peek asks for this much; each peek that gets all it asked for
  // doubles the next one's size, up to a block. A short input thus touches few
  // of the block's pages (each page's first use costs the system more than
  // copying it), and a long one is peeked a block at a time.
  static constexpr std::size_t first_peek_size = std::size_t{64} << 10;

  explicit PipePeek(platform::PipeAccess pipe) noexcept : pipe_(pipe) {}

  InputView pieces(char* buffer, std::size_t piece) noexcept override;
  void give_back(std::size_t count) noexcept override;
  // Takes what was handed out.
  int end() noexcept override { return take_handed_out(); }

  // Takes what was handed out, and reads straight from the pipe from then on:
  // the block is no longer used.
  int stop_peeking() noexcept;

  std::uint64_t handed_out() const noexcept { return handed_out_; }
  std::uint64_t taken() const noexcept { return taken_; }

 private:
  int take_handed_out() noexcept;
  InputView read_directly(char* buffer, std::size_t capacity) noexcept;

  platform::PipeAccess pipe_;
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
  // Left uninitialised: in storage fresh from the system, it costs no page
  // until it is used.
  std::array<char, block_size + view_reach>
      block_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

}  // namespace console
