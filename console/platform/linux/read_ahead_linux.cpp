// When standard input is read ahead on Linux, and its file bound to the
// read-ahead.

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "descriptor_io.h"
#include "read_ahead.h"

namespace platform {
namespace {

IoResult read_input(char* buffer, std::size_t capacity) noexcept {
  return read_descriptor(STDIN_FILENO, buffer, capacity);
}

bool set_input_position(std::uint64_t position) noexcept {
  return lseek(STDIN_FILENO, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool same_file(const struct stat& file, int fd) noexcept {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

}  // namespace

// Only a regular file can be read ahead, and only one whose position surely
// goes back: bytes taken from a pipe, a terminal or a device cannot be given
// back. A file that tells no size (0) is made by the system as it is read, as
// are the files of procfs and sysfs whatever size they tell: moving the
// position of one makes its text anew, and fails (back at 0) once the process
// it describes is gone. Nor standard input that is the same file as standard
// output or standard error: the output lands at the position, and a
// read-ahead would move it.
ReadAhead* open_standard_input_read_ahead() noexcept {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode) || input.st_size <= 0) {
    return nullptr;
  }
  struct statfs file_system {};
  if (fstatfs(STDIN_FILENO, &file_system) != 0 || file_system.f_type == PROC_SUPER_MAGIC ||
      file_system.f_type == SYSFS_MAGIC) {
    return nullptr;
  }
  if (same_file(input, STDOUT_FILENO) || same_file(input, STDERR_FILENO)) return nullptr;
  const off_t start = lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (start < 0) return nullptr;
  static ReadAhead file({read_input, set_input_position}, static_cast<std::uint64_t>(start));
  return &file;
}

}  // namespace platform
