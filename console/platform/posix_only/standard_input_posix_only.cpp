// Standard input in the POSIX-only build. A regular file is read ahead with
// read, lseek and fstat alone, its position put back at the end. A pipe is
// not peeked: no portable call looks into a pipe without emptying it
// (FIONREAD only tells how much it holds), so it is read 128 bytes at a time.

#include "platform.h"
#include "regular_input_file.h"

namespace platform {
namespace {

// These systems have no other way to tell a file made as it is read than the
// size of 0 it tells (Linux's adapter asks fstatfs for procfs and sysfs).
bool made_as_read(int /*fd*/) noexcept { return false; }

}  // namespace

bool standard_input_file(FileAccess& file, std::uint64_t& start) noexcept {
  return regular_input_file(file, start, made_as_read);
}

bool standard_input_pipe(PipeAccess& /*pipe*/) noexcept { return false; }

}  // namespace platform
