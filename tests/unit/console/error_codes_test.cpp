// The system's error numbers in the failure report: "I/O error N" with the
// system's own number, whatever table code that number equals. (Which errno
// gives which code is the POSIX adapters', tests/unit/platform_posix.)

#include "error_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "failure_report.h"

namespace {

std::string numbered(int number) { return "I/O error " + std::to_string(number); }

// The system's number and the table's codes stay apart all the way into the
// report: code 5 is "File access denied", system error 5 is not.
TEST(SystemError, TheReportKeepsSystemNumbersApartFromTableCodes) {
  for (const int number : {2, 3, 4, 5, 100, 101, 104, 105, 106}) {
    const int code = console::system_error(number);
    EXPECT_TRUE(console::is_system_error(code));
    EXPECT_EQ(console::system_error_number(code), number);
    EXPECT_NE(code, number);
    EXPECT_EQ(
        console::format_failure_report(console::FailureClass::in_out_error, code, "numtour", 0x10),
        "Exception EInOutError in module numtour at 00000010.\r\n" + numbered(number) + ".\r\n");
  }
  EXPECT_FALSE(console::is_system_error(console::invalid_numeric_input));
  EXPECT_EQ(console::io_error_message(5), "File access denied");
  EXPECT_EQ(console::io_error_message(106), "Invalid numeric input");
}

}  // namespace
