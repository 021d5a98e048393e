#pragma once

// The one failure report: its classes, messages and text. Formatting is pure so
// that it can be tested; console.cpp writes it out and ends the program.
//
// Example: format_failure_report(FailureClass::in_out_error, invalid_numeric_input, "numtour",
//                                0x1A2B)
//   == "Exception EInOutError in module numtour at 00001A2B.\r\nInvalid numeric input.\r\n"

#include <cstdint>
#include <string>
#include <string_view>

#include "error_codes.h"

namespace console {

enum class FailureClass { in_out_error, overflow, invalid_op, range_error, out_of_memory };

std::string_view class_name(FailureClass failure) noexcept;

// The message of an error code (error_codes.h): "Invalid numeric input",
// "File not found", "I/O error 32" for system_error(32), "I/O error 104", ...
std::string io_error_message(int code);

// The message of a failure; `io_code` is used for in_out_error only.
std::string failure_message(FailureClass failure, int io_code);

// "Exception <class> in module <module> at <8 hex digits>." CR LF
// "<message><full stop unless empty or already there>" CR LF
std::string format_failure_report(FailureClass failure, int io_code, std::string_view module,
                                  std::uint32_t offset);

}  // namespace console
