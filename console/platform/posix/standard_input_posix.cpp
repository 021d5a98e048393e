// Standard input in the POSIX-only build. A regular file is read ahead with
// read, lseek and fstat alone, its position put back at the end. A pipe is
// not peeked: no portable call looks into a pipe without emptying it
// (FIONREAD only tells how much it holds), so it is read 128 bytes at a time.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor_io.h"
#include "error_code_of_errno.h"
#include "platform.h"

namespace platform {
namespace {

IoResult read_input(char* buffer, std::size_t capacity) noexcept {
  return read_descriptor(STDIN_FILENO, buffer, capacity);
}

int set_input_position(std::uint64_t position) noexcept {
  return lseek(STDIN_FILENO, static_cast<off_t>(position), SEEK_SET) >= 0
             ? 0
             : error_code_of_errno(errno);
}

bool same_file(const struct stat& file, int fd) noexcept {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

}  // namespace

// A file that tells no size (0) is made by the system as it is read: moving
// its position makes its text anew. These systems have no other way to tell
// such a file (Linux's adapter asks fstatfs for procfs and sysfs).
bool standard_input_file(FileAccess& file, std::uint64_t& start) noexcept {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode) || input.st_size <= 0) {
    return false;
  }
  if (same_file(input, STDOUT_FILENO) || same_file(input, STDERR_FILENO)) return false;
  const off_t position = lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (position < 0) return false;
  file = {read_input, set_input_position};
  start = static_cast<std::uint64_t>(position);
  return true;
}

bool standard_input_pipe(PipeAccess& /*pipe*/) noexcept { return false; }

}  // namespace platform
