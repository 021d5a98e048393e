#pragma once

// The standard handles as the console's byte source and sink.
//
// Standard input's source is chosen once, by open_standard_input(), when the
// console of the standard handles is made: a regular file is read ahead
// (read_ahead.h), a pipe that can be peeked is peeked (pipe_peek.h); anything
// else (a terminal, a device, a socket, a pipe that cannot be peeked) is read
// as it comes (plain_reads.h), and standard input that is not there makes
// every read fail with input_unavailable (error_codes.h). The peek alone
// changes its way later: when it gives up its storage it reads straight from
// the pipe.
//
// Standard output that is not there makes every write fail with
// output_unavailable.

#include <cstddef>

#include "byte_stream.h"

namespace console {

// The test and benchmark switch: set (to anything), standard input is read
// 128 bytes at a time from a file and from a pipe alike. Besides the locale's
// variables (LC_ALL, LC_CTYPE, LANG, for a terminal's character set), one of
// the two environment variables the programs look at; the other is the
// kernel's test switch (byte_masks.h). Both are read once, where the console
// of the standard handles is made (console.cpp), and handed in.
constexpr const char* small_reads_switch = "CONSOLE_TEST_128_BYTE_READS";

struct InputSwitches {
  bool small_reads;  // small_reads_switch is set
};

// Standard input's source, chosen now; it lives until the program ends. Called
// once.
ByteSource& open_standard_input(InputSwitches switches) noexcept;

class StandardOutput final : public ByteSink {
 public:
  SinkOpening open() noexcept override;
  IoResult write(const char* bytes, std::size_t length) noexcept override;
};

}  // namespace console
