#pragma once

// The console's error code of a POSIX error number (error_codes.h): the table
// code for an error that means it, a system error, kept apart from every
// table code, for any other. Errno 5 (EIO) must read "I/O error 5", not "File
// access denied".
//
//   error_code_of_errno(ENOENT) == file_not_found;  error_code_of_errno(EIO) == system_error(5);

#include <cerrno>

#include "error_codes.h"

namespace platform {

constexpr int error_code_of_errno(int number) noexcept {
  switch (number) {
    case ENOENT: return console::file_not_found;
    case EMFILE:
    case ENFILE: return console::too_many_open_files;
    case EACCES:
    case EPERM: return console::file_access_denied;
    default: return console::system_error(number);
  }
}

}  // namespace platform
