#pragma once

// The standard handles as the console's byte source and sink. Each handle is
// opened at its first use: standard input that is not there makes every read
// fail with input_unavailable, standard output that is not there every write
// with output_unavailable (error_codes.h).
//
// Standard input is read in large blocks where that gives exactly what reads
// of 128 bytes would: a regular file is read ahead (read_ahead.h), a pipe that
// can be peeked is peeked (pipe_peek.h); anything else (a terminal, a device,
// a socket, a pipe that cannot be peeked) is read as it comes. Decided at the
// first read.

#include <cstddef>

#include "byte_stream.h"

namespace console {

// The test and benchmark switch: set (to anything), standard input is read
// 128 bytes at a time from a file and from a pipe alike. Besides the locale's
// variables (LC_ALL, LC_CTYPE, LANG, for a terminal's character set), the one
// environment variable the programs look at.
constexpr const char* small_reads_switch = "CONSOLE_TEST_128_BYTE_READS";

class StandardInput final : public ByteSource {
 public:
  InputView pieces(char* buffer, std::size_t piece) noexcept override;
  void give_back(std::size_t count) noexcept override;
  int end() noexcept override;
  bool give_up_storage() noexcept override;

 private:
  void open() noexcept;
  InputView read_directly(char* buffer, std::size_t capacity) noexcept;

  bool opened_ = false;
  bool available_ = false;
  // The read-ahead or the peek, when standard input is read in blocks.
  ByteSource* blocks_ = nullptr;
  // The peek's storage, which it can give up.
  void* peek_storage_ = nullptr;
  // A take of the peek's bytes that failed as it gave up its storage: every
  // later read gives it.
  int error_ = 0;
};

class StandardOutput final : public ByteSink {
 public:
  SinkOpening open() noexcept override;
  IoResult write(const char* bytes, std::size_t length) noexcept override;
};

}  // namespace console
