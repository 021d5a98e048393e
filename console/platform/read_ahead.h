#pragma once

// Standard input that is a regular file, asked of the system in large blocks but
// handed out in exactly the pieces that reads straight from the file would give.
// A read of a regular file gives min(capacity, bytes left), and only a read of
// 0 bytes is its end; the console reads 128 bytes at a time, and each such read
// costs a system call. Here one system call fills a block, and the reads above
// are served from it. The file's position then runs ahead of what was handed
// out, so when the program ends put_back() sets it to where the small reads
// would have left it: a process that reads the same open file after this one
// sees no difference.
//
// Blocks of 64 KiB, read into this buffer rather than the file mapped: each
// page of a mapped file costs more as a fault than as a copy, a mapping would
// count the file's pages in the program's memory, and it would die by a signal
// if the file were cut short while mapped. 64 KiB stays within the
// second-level cache.
//
// The pieces are handed out in place (view(), block_input.h), or copied
// (read()). Whether standard input is read this way is decided by
// standard_input.cpp (the test switch) and by each system's adapter
// (linux/read_ahead_linux.cpp, windows/read_ahead_windows.cpp: what the file
// is), which also binds the file's read and seek; nothing above the platform
// seam knows of it.
//
// Example, a 300-byte file at position 10:
//   read(buffer, 128) -> {128, 0}, {128, 0}, {44, 0}, {0, 0}  (one system read of 300)
//   put_back() sets the position to 10 + 300.

#include <array>
#include <cstddef>
#include <cstdint>

#include "block_input.h"
#include "platform.h"

namespace platform {

// The file under a ReadAhead: a read at its current position (the system's
// answer: a count, or 0 and an error number) and a move of that position.
struct FileAccess {
  IoResult (*read)(char* buffer, std::size_t capacity) noexcept;
  bool (*set_position)(std::uint64_t position) noexcept;
};

class ReadAhead final : public BlockInput {
 public:
  static constexpr std::size_t block_size = std::size_t{64} << 10;

  // `start` is the file's position before the first read.
  ReadAhead(FileAccess file, std::uint64_t start) noexcept : file_(file), start_(start) {}

  // What a read of at most `capacity` bytes straight from the file would give,
  // for any capacity up to block_size.
  IoResult read(char* buffer, std::size_t capacity) noexcept;

  // The same piece in place: a view of the block, or of `buffer` once reads
  // go straight to the file.
  InputView view(char* buffer, std::size_t capacity) noexcept override;
  // The pieces held: the bytes short of a whole piece after them wait for the
  // next block (reads of a file give whole pieces up to its end).
  InputView pieces(char* buffer, std::size_t piece) noexcept override;
  void give_back(std::size_t count) noexcept override;
  bool settle() noexcept override { return put_back(); }

  // Sets the file's position to where reads straight from the file would have
  // left it: the start plus every byte handed out. False when the system refuses.
  bool put_back() const noexcept;

  std::uint64_t handed_out() const noexcept { return handed_out_; }

 private:
  IoResult fill_to(std::size_t wanted) noexcept;
  InputView read_directly(char* buffer, std::size_t capacity) noexcept;

  FileAccess file_;
  std::uint64_t start_;
  std::uint64_t handed_out_ = 0;
  // After a failed block read every read goes straight to the file.
  bool direct_ = false;
  // The bytes read but not handed out: block_[begin_, end_).
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // Left uninitialised: in static storage it costs no page until it is used.
  std::array<char, block_size + input_view_reach>
      block_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

// Standard input read ahead, or nullptr when it is not (standard_input.h
// decides). Decided at the first call.
ReadAhead* standard_input_read_ahead() noexcept;

}  // namespace platform
