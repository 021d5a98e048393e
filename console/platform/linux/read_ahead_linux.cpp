// When standard input is read ahead on POSIX systems, and its file bound to
// the read-ahead.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "read_ahead.h"
#include "error_codes.h"

namespace platform {
namespace {

// The test and benchmark switch: set (to anything), standard input is read
// 128 bytes at a time even from a regular file. The only environment variable
// the programs look at.
constexpr const char* small_reads_switch = "CONSOLE_TEST_128_BYTE_READS";

IoResult read_input(char* buffer, std::size_t capacity) noexcept {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, capacity);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, console::error_code_of_errno(errno)};
  }
}

bool set_input_position(std::uint64_t position) noexcept {
  return lseek(STDIN_FILENO, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool same_file(const struct stat& file, int fd) noexcept {
  struct stat other {};
  return fstat(fd, &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino;
}

}  // namespace

// Only a regular file can be read ahead: bytes taken from a pipe, a terminal
// or a device cannot be given back. Nor standard input that is the same file
// as standard output or standard error: the output lands at the position, and
// a read-ahead would move it.
ReadAhead* open_standard_input_read_ahead() noexcept {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return nullptr;
  if (same_file(input, STDOUT_FILENO) || same_file(input, STDERR_FILENO)) return nullptr;
  if (std::getenv(small_reads_switch) != nullptr) return nullptr;
  const off_t start = lseek(STDIN_FILENO, 0, SEEK_CUR);
  if (start < 0) return nullptr;
  static ReadAhead file({read_input, set_input_position}, static_cast<std::uint64_t>(start));
  return &file;
}

}  // namespace platform
