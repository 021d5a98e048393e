// Standard input as a regular file on Linux, for the read-ahead.

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// A file that tells no size (0) is made by the system as it is read, as are the
// files of procfs and sysfs whatever size they tell: moving the position of one
// makes its text anew, and fails (back at 0) once the process it describes is
// gone.
bool standard_input_file(FileAccess& file, std::uint64_t& start) noexcept {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode) || input.st_size <= 0) {
    return false;
  }
  struct statfs file_system {};
  if (fstatfs(STDIN_FILENO, &file_system) != 0 || file_system.f_type == PROC_SUPER_MAGIC ||
      file_system.f_type == SYSFS_MAGIC) {
    return false;
  }
  if (same_file(input, STDOUT_FILENO) || same_file(input, STDERR_FILENO)) return false;
  const off_t position = lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (position < 0) return false;
  file = {read_input, set_input_position};
  start = static_cast<std::uint64_t>(position);
  return true;
}

}  // namespace platform
