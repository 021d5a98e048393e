// When standard input is peeked on Linux, and its pipe bound to the peek.
//
// tee(2) copies what standard input's pipe holds into a pipe of the
// program's own without taking it, and waits while it holds nothing, as a read
// does; the bytes are read from the program's pipe, and taken from standard
// input by splice(2) into /dev/null (or read, where that is refused).

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "descriptor_io.h"
#include "error_code_of_errno.h"
#include "huge_page.h"
#include "pipe_peek.h"

namespace platform {
namespace {

int copy_read = -1;  // the program's own pipe, which a peek fills
int copy_write = -1;
int null_device = -1;  // where taken bytes go; -1 when they are read instead
std::size_t copy_capacity = 0;

IoResult read_input(char* buffer, std::size_t capacity) noexcept {
  return read_descriptor(STDIN_FILENO, buffer, capacity);
}

// The bytes a pipe holds, 0 when it cannot tell.
std::size_t holding(int fd) noexcept {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

// Empties the program's own pipe.
void drain_copy(char* buffer) noexcept {
  while (const std::size_t left = holding(copy_read)) {
    if (read_descriptor(copy_read, buffer, std::min(left, copy_capacity)).count == 0) return;
  }
}

// A copy that holds a packet (a writer in packet mode, O_DIRECT) shows it in
// its reads: a read of one byte drops the rest of a first packet, and a
// packet before the last ends a read early. 128-byte reads of such a pipe
// drop bytes too, and differently: it is read as it comes.
IoResult peek_input(char* buffer, std::size_t capacity) noexcept {
  const std::size_t wanted = std::min(capacity, copy_capacity);
  ssize_t copied = -1;
  do {
    copied = tee(STDIN_FILENO, copy_write, wanted, 0);
  } while (copied < 0 && errno == EINTR);
  if (copied < 0) return {0, error_code_of_errno(errno)};
  const auto count = static_cast<std::size_t>(copied);
  if (count == 0) return {0, 0};
  const IoResult first = read_descriptor(copy_read, buffer, 1);
  bool packets = first.count != 1 || holding(copy_read) != count - 1;
  if (!packets && count > 1) {
    const IoResult rest = read_descriptor(copy_read, buffer + 1, count - 1);
    packets = rest.count != count - 1;
  }
  if (packets) {
    drain_copy(buffer);
    return {0, error_code_of_errno(EINVAL)};
  }
  return {count, 0};
}

int take_by_reading(std::size_t count) noexcept {
  char scratch[4096];
  while (count > 0) {
    const IoResult got = read_descriptor(STDIN_FILENO, scratch, std::min(count, sizeof scratch));
    if (got.error != 0) return got.error;
    if (got.count == 0) return error_code_of_errno(EIO);
    count -= got.count;
  }
  return 0;
}

int take_input(std::size_t count) noexcept {
  while (count > 0 && null_device >= 0) {
    const ssize_t moved = splice(STDIN_FILENO, nullptr, null_device, nullptr, count, 0);
    if (moved > 0) {
      count -= static_cast<std::size_t>(moved);
    } else if (moved < 0 && errno == EINTR) {
      continue;
    } else {
      // Refused (or nothing moved): the rest is read instead, from now on too.
      close(null_device);
      null_device = -1;
    }
  }
  return take_by_reading(count);
}

// The largest size the system lets the program's pipe have, tried from its
// limit down; the pipe's own size when none is allowed.
std::size_t enlarge(int fd) noexcept {
  long size = static_cast<long>(PipePeek::block_size);
  if (std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "re")) {
    long allowed = 0;
    if (std::fscanf(limit, "%ld", &allowed) == 1 && allowed > 0) size = std::min(size, allowed);
    std::fclose(limit);
  }
  for (; size >= 4096; size /= 2) {
    if (fcntl(fd, F_SETPIPE_SZ, size) >= 0) break;
  }
  const int got = fcntl(fd, F_GETPIPE_SZ);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// Standard input's pipe grown to `size` where it is smaller, so that one peek
// sees up to a block and its writer may run that far ahead: fewer peeks and
// takes, each a system call. Only its capacity changes, never what it holds
// or in what order; a refusal (a size above the system's limit for the user)
// leaves it as it is.
void enlarge_input(std::size_t size) noexcept {
  const int now = fcntl(STDIN_FILENO, F_GETPIPE_SZ);
  if (now <= 0 || static_cast<std::size_t>(now) >= size) return;
  fcntl(STDIN_FILENO, F_SETPIPE_SZ, static_cast<int>(size));
}

}  // namespace

// A pipe or FIFO only: tee refuses anything else. Whether the pipe lets
// itself be peeked shows at each peek; one that does not is read as it comes.
BlockInput* open_standard_input_pipe_peek() noexcept {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISFIFO(input.st_mode)) return nullptr;
  // The block in storage of its own, which the system backs with a huge page
  // where it can: the first use of each 4 KiB page of a block would cost a
  // page fault dearer than copying the page.
  constexpr std::size_t storage_bytes =
      (sizeof(PipePeek) + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
  void* const storage = allocate_zeroed(storage_bytes);
  if (storage == nullptr) return nullptr;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  copy_capacity = enlarge(ends[1]);
  if (copy_capacity == 0) {
    close(ends[0]);
    close(ends[1]);
    return nullptr;
  }
  copy_read = ends[0];
  copy_write = ends[1];
  enlarge_input(copy_capacity);
  null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return new (storage) PipePeek({peek_input, read_input, take_input});
}

}  // namespace platform
