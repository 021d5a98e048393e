#pragma once

// The console's error codes: what a failed read or write, a missing standard
// handle or a token that is not a number carries up to the failure report,
// which gives each its message (failure_report.cpp). This is their one home;
// every layer uses them by name.
//
// The codes of the report's table are positive. On Windows the system's error
// number is the code as it is (ERROR_FILE_NOT_FOUND is 2, file_not_found). On
// POSIX an error that means a table code gets it (the Linux adapter's
// error_code_of_errno); any other is carried as a system error, a value of
// its own kind, so that its number never reads as a table code.
//
//   is_system_error(system_error(5)) && system_error_number(system_error(5)) == 5

namespace console {

// The table codes.
constexpr int file_not_found = 2;
constexpr int invalid_filename = 3;
constexpr int too_many_open_files = 4;
constexpr int file_access_denied = 5;
constexpr int read_beyond_end_of_file = 100;
// Also a sink or a device that takes no byte of a write and names no error.
constexpr int disk_full = 101;
// A standard handle that is not there: every read, or every write, fails so.
constexpr int input_unavailable = 104;
constexpr int output_unavailable = 105;
// A token that is not a number of the type read.
constexpr int invalid_numeric_input = 106;

// A system error number as an error code: kept apart from every table code.
constexpr int system_error(int number) noexcept { return -number; }
constexpr bool is_system_error(int code) noexcept { return code < 0; }
constexpr int system_error_number(int code) noexcept { return -code; }

}  // namespace console
