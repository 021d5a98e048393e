#pragma once

// Error codes of failed reads and writes as the console carries them up to the
// failure report. The codes of the console's table (2 "File not found", 5
// "File access denied", 104, 105, 106, ...) are positive; an error of the
// system that has no message of its own is carried as a system error, a value
// of its own kind, so that its number never reads as a table code: errno 5
// (EIO) must be "I/O error 5", not "File access denied".
//
//   error_code_of_errno(ENOENT) == 2;  error_code_of_errno(EIO) == system_error(5);
//   is_system_error(system_error(5)) && system_error_number(system_error(5)) == 5

#include <cerrno>

namespace console {

// A system error number as an error code: kept apart from every table code.
constexpr int system_error(int number) noexcept { return -number; }
constexpr bool is_system_error(int code) noexcept { return code < 0; }
constexpr int system_error_number(int code) noexcept { return -code; }

// The table codes that name a POSIX error.
constexpr int file_not_found = 2;
constexpr int too_many_open_files = 4;
constexpr int file_access_denied = 5;

// The error code of a POSIX error number: the named code for the errors that
// mean it, a system error for every other.
constexpr int error_code_of_errno(int number) noexcept {
  switch (number) {
    case ENOENT: return file_not_found;
    case EMFILE:
    case ENFILE: return too_many_open_files;
    case EACCES:
    case EPERM: return file_access_denied;
    default: return system_error(number);
  }
}

}  // namespace console
