#pragma once

// Standard input as the console's reader gets it: in pieces of at most 128
// bytes, each exactly what a read of that size straight from the handle
// would give. A regular file is read ahead and a pipe that can be peeked is
// peeked, in large blocks handed out in place (block_input.h); anything else
// (a terminal, a device, a socket, a pipe that cannot be peeked) is read as it
// comes. Decided at the first read.

#include <cstddef>

#include "block_input.h"

namespace platform {

// The test and benchmark switch: set (to anything), standard input is read
// 128 bytes at a time from a file and from a pipe alike. Besides the locale's
// variables (LC_ALL, LC_CTYPE, LANG, for a terminal's character set), the one
// environment variable the programs look at.
constexpr const char* small_reads_switch = "CONSOLE_TEST_128_BYTE_READS";

// The next piece of standard input, at most `capacity` (<= 128) bytes: in
// place, or read into `buffer` (which must hold input_view_reach bytes).
InputView read_standard_input(char* buffer, std::size_t capacity) noexcept;

// The next pieces of standard input, each `piece` (<= 128) bytes but the
// last: all a block holds (BlockInput::pieces()), or one piece as
// read_standard_input() gives it.
InputView read_standard_input_pieces(char* buffer, std::size_t piece) noexcept;

// The last `count` bytes of the latest read_standard_input_pieces() go back:
// the reader did not use them.
void give_back_standard_input(std::size_t count) noexcept;

// Standard input put where 128-byte reads would have left it: at every end of
// the program (each system's exit_process()), and once a Ctrl+Z has ended the
// input for good. Nothing when it is read as it comes.
void settle_standard_input() noexcept;

// Standard input read in large blocks, or nullptr. Decided at the first call.
BlockInput* standard_input_blocks() noexcept;

}  // namespace platform
