#pragma once

// Standard input that is a regular file, asked of the system in large blocks
// but handed out in exactly the pieces that reads straight from the file would
// give. A read of a regular file gives min(capacity, bytes left), and only a
// read of 0 bytes is its end; the console reads 128 bytes at a time, and each
// such read costs a system call. Here one system call fills a block, and the
// pieces are handed out from it in place. The file's position then runs ahead
// of what was handed out, so put_in_place() sets it to where the small reads would have
// left it: a process that reads the same open file after this one sees no
// difference.
//
// Blocks of 256 KiB, read into this buffer rather than the file mapped: each
// page of a mapped file costs more as a fault than as a copy, a mapping would
// count the file's pages in the program's memory, and it would die by a signal
// if the file were cut short while mapped. A read's fixed price is paid once a
// block, and a block of 256 KiB still stays within the second-level cache of
// most processors (512 KiB to 2 MiB): reading a 120 MB file from the page
// cache took 17 ms in blocks of 256 KiB, 27 ms in blocks of 64 KiB, 21 ms in
// blocks of 1 MiB and 31 ms in blocks of 4 MiB on one machine.
//
// Where the system can read on a thread of its own (FileAccess::begin_read),
// the next block is read into a second buffer while the program reads the
// one at hand, once a block has come back full (a smaller file never starts
// the thread): the system's copy of a large file then costs the program
// nothing but a wait for what is not yet there. A read under way is finished
// before the position is set, and its bytes are dropped; from then on the
// reads are made in turn.
//
// Example, a 300-byte file at position 10:
//   pieces(buffer, 128) -> 256 bytes (one system read of 300; the 44 short of
//   a piece wait for the next call), then 44, then the end;
//   give_back(128) after the first call, then put_in_place(): the position is 10 + 128.

#include <array>
#include <cstddef>
#include <cstdint>

#include "block_source.h"
#include "platform.h"

namespace console {

class ReadAhead final : public BlockSource {
 public:
  // The most one system read fills.
  static constexpr std::size_t read_size = std::size_t{256} << 10;

  // `start` is the file's position before the first read.
  ReadAhead(platform::FileAccess file, std::uint64_t start) noexcept : file_(file), start_(start) {
    block_ = storage_[0].data() + headroom;
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // A read under way is finished first: it writes into this storage.
  ~ReadAhead() override;

  // The pieces held; the bytes short of a whole piece after them wait for the
  // next block (reads of a file give whole pieces up to its end).
  InputView pieces(char* buffer, std::size_t piece) noexcept override;
  // Sets the file's position to the start plus every byte handed out.
  int put_in_place() noexcept override;

 private:
  IoResult fill_to(std::size_t wanted) noexcept;
  IoResult read_straight(char* buffer, std::size_t capacity) noexcept override;

  // Room before a block for the bytes held when the next one is read: fewer
  // than a piece.
  static constexpr std::size_t headroom = largest_piece;

  // Starts the read of the next block into the other buffer, when the system
  // can read on a thread of its own and no position was set yet.
  void begin_next_block() noexcept;

  platform::FileAccess file_;
  std::uint64_t start_;
  // Two buffers, the block at hand in storage_[current_] and the next one
  // read into the other while reading_next_; each a block's bytes after the
  // headroom, and view_reach more. Left uninitialised: in static storage they
  // cost no page until they are used.
  std::array<std::array<char, headroom + read_size + view_reach>, 2>
      storage_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::size_t current_ = 0;
  bool reading_next_ = false;
  // Cleared for good once a thread is refused or a position is set.
  bool read_next_ = true;
};

}  // namespace console
