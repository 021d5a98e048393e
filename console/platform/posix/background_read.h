#pragma once

// A read of standard input made on a thread of its own (POSIX threads), for
// the read-ahead of a regular file: while the thread waits in read() for the
// system's copy of the next block, the program reads the block before.
//
//   if (begin_input_read(next, size)) { ...read the block at hand...;
//                                       const IoResult got = finish_input_read(); }
//
// The thread (own_thread.h) is started by the first begin and serves every
// read after it; it is never stopped: the program may end while it waits. A
// thread the system refuses leaves begin false for good, and the reads are
// made in turn.

#include <cstddef>

#include "platform.h"

namespace platform {

// Starts one read of at most `capacity` bytes into `buffer`: false when the
// thread cannot be had. The buffer is the read's until it is finished.
bool begin_input_read(char* buffer, std::size_t capacity) noexcept;

// Waits for the read begun and gives its result (as read_descriptor()).
IoResult finish_input_read() noexcept;

}  // namespace platform
