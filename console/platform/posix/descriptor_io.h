#pragma once

// Reads and writes of a file descriptor, with the console's error codes
// (error_codes.h). A call that a signal interrupts (EINTR) is made again.
// Inline: they sit on the way of every refill and every output block.

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "error_code_of_errno.h"
#include "platform.h"

namespace platform {

// One read of at most `capacity` bytes: the count (0 at the end of the input),
// or 0 and the error code.
inline IoResult read_descriptor(int fd, char* buffer, std::size_t capacity) noexcept {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, capacity);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, error_code_of_errno(errno)};
  }
}

// Writes all `length` bytes unless the system refuses; `count` tells how many went.
inline IoResult write_descriptor(int fd, const char* bytes, std::size_t length) noexcept {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = ::write(fd, bytes + done, length - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return {done, error_code_of_errno(errno)};
    }
    done += static_cast<std::size_t>(written);
  }
  return {done, 0};
}

}  // namespace platform
