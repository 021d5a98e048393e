#pragma once

// Standard input as a regular file that can be read ahead, by the calls every
// POSIX system has: read, lseek and fstat. The Linux adapter and the
// POSIX-only build share it; each tells which files its system makes as they
// are read.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "background_read.h"
#include "descriptor_io.h"
#include "error_code_of_errno.h"
#include "platform.h"

namespace platform {

inline IoResult read_input_file(char* buffer, std::size_t capacity) noexcept {
  return read_descriptor(STDIN_FILENO, buffer, capacity);
}

inline int set_input_file_position(std::uint64_t position) noexcept {
  return lseek(STDIN_FILENO, static_cast<off_t>(position), SEEK_SET) >= 0
             ? 0
             : error_code_of_errno(errno);
}

inline bool same_file(const struct stat& file, int fd) noexcept {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

// Only a regular file whose position surely goes back: not one the system
// makes as it is read (one that tells no size, or one `made_as_read` names:
// moving its position makes its text anew), nor the same file as standard
// output or standard error, whose output lands at the position.
inline bool regular_input_file(FileAccess& file, std::uint64_t& start,
                               bool (*made_as_read)(int fd) noexcept) noexcept {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode) || input.st_size <= 0) {
    return false;
  }
  if (made_as_read(STDIN_FILENO)) return false;
  if (same_file(input, STDOUT_FILENO) || same_file(input, STDERR_FILENO)) return false;
  const off_t position = lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (position < 0) return false;
  file = {read_input_file, set_input_file_position, begin_input_read, finish_input_read};
  start = static_cast<std::uint64_t>(position);
  return true;
}

}  // namespace platform
