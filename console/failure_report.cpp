#include "failure_report.h"

#include <cstdio>

namespace console {

std::string_view class_name(FailureClass failure) noexcept {
  switch (failure) {
    case FailureClass::in_out_error: return "EInOutError";
    case FailureClass::overflow: return "EOverflow";
    case FailureClass::invalid_op: return "EInvalidOp";
    case FailureClass::range_error: return "ERangeError";
    case FailureClass::out_of_memory: return "EOutOfMemory";
  }
  return "Exception";
}

std::string io_error_message(int code) {
  if (is_system_error(code)) return "I/O error " + std::to_string(system_error_number(code));
  switch (code) {
    case file_not_found: return "File not found";
    case invalid_filename: return "Invalid filename";
    case too_many_open_files: return "Too many open files";
    case file_access_denied: return "File access denied";
    case read_beyond_end_of_file: return "Read beyond end of file";
    case disk_full: return "Disk full";
    case invalid_numeric_input: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

std::string failure_message(FailureClass failure, int io_code) {
  switch (failure) {
    case FailureClass::in_out_error: return io_error_message(io_code);
    case FailureClass::overflow: return "Floating point overflow";
    case FailureClass::invalid_op: return "Invalid floating point operation";
    case FailureClass::range_error: return "Range check error";
    case FailureClass::out_of_memory: return "Out of memory";
  }
  return {};
}

std::string format_failure_report(FailureClass failure, int io_code, std::string_view module,
                                  std::uint32_t offset) {
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(offset));
  const std::string message = failure_message(failure, io_code);
  std::string report = "Exception ";
  report += class_name(failure);
  report += " in module ";
  report += module;
  report += " at ";
  report += address;
  report += ".\r\n";
  report += message;
  if (!message.empty() && message.back() != '.') report += '.';
  report += "\r\n";
  return report;
}

}  // namespace console
