// Standard input as a regular file on Linux, for the read-ahead.

#include <linux/magic.h>
#include <sys/vfs.h>

#include "platform.h"
#include "regular_input_file.h"

namespace platform {
namespace {

// The files of procfs and sysfs are made as they are read, whatever size they
// tell; and moving the position of one fails (back at 0) once the process it
// describes is gone.
bool made_as_read(int fd) noexcept {
  struct statfs file_system {};
  return fstatfs(fd, &file_system) != 0 || file_system.f_type == PROC_SUPER_MAGIC ||
         file_system.f_type == SYSFS_MAGIC;
}

}  // namespace

bool standard_input_file(FileAccess& file, std::uint64_t& start) noexcept {
  return regular_input_file(file, start, made_as_read);
}

}  // namespace platform
