/*
 * Pins the exact text of a failure report: one line with the exception class, the module and the
 * address, then one with the message, each ended by CR LF. The first test varies the class and the
 * code at a fixed module and address, the second asks the message lookup directly, and the third
 * varies the module and the address.
 */
#include "failure_report.h"

#include <gtest/gtest.h>

#include "output_expectations.h"

namespace {

using console::FailureClass;

TEST(FailureReport, ClassesAndMessages) {
  struct Case {
    FailureClass failure;
    int code;
    const char* expected;
  };
  // The in_out_error rows take their message from the code: 106, 2 and 101 have texts of their
  // own, while 32 has none and comes out by its number.
  const Case cases[] = {
      {FailureClass::in_out_error, 106,
       "Exception EInOutError in module numtour at 00001A2B.\r\nInvalid numeric input.\r\n"},
      {FailureClass::in_out_error, 32,
       "Exception EInOutError in module numtour at 00001A2B.\r\nI/O error 32.\r\n"},
      {FailureClass::in_out_error, 2,
       "Exception EInOutError in module numtour at 00001A2B.\r\nFile not found.\r\n"},
      {FailureClass::in_out_error, 101,
       "Exception EInOutError in module numtour at 00001A2B.\r\nDisk full.\r\n"},
      {FailureClass::overflow, 0,
       "Exception EOverflow in module numtour at 00001A2B.\r\nFloating point overflow.\r\n"},
      {FailureClass::invalid_op, 0,
       "Exception EInvalidOp in module numtour at 00001A2B.\r\nInvalid floating point "
       "operation.\r\n"},
      {FailureClass::range_error, 0,
       "Exception ERangeError in module numtour at 00001A2B.\r\nRange check error.\r\n"},
      {FailureClass::out_of_memory, 0,
       "Exception EOutOfMemory in module numtour at 00001A2B.\r\nOut of memory.\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_OUTPUT_EQ(console::format_failure_report(c.failure, c.code, "numtour", 0x1A2B),
                     c.expected);
  }
}

TEST(FailureReport, IoMessagesByCode) {
  // The lookup gives the bare message; the full stop and the line end come from the report.
  EXPECT_EQ(console::io_error_message(3), "Invalid filename");
  EXPECT_EQ(console::io_error_message(4), "Too many open files");
  EXPECT_EQ(console::io_error_message(5), "File access denied");
  EXPECT_EQ(console::io_error_message(100), "Read beyond end of file");
  EXPECT_EQ(console::io_error_message(104), "I/O error 104");
  EXPECT_EQ(console::io_error_message(105), "I/O error 105");
}

TEST(FailureReport, AddressIsEightUpperCaseHexDigits) {
  // With the top bit set, an address widened as a signed number would print extra leading F digits
  // and fail here.
  EXPECT_OUTPUT_EQ(
      console::format_failure_report(FailureClass::range_error, 0, "spanmean.exe", 0xABCDEF01U),
      "Exception ERangeError in module spanmean.exe at ABCDEF01.\r\nRange check error.\r\n");
  // Zero must still fill all eight places.
  EXPECT_OUTPUT_EQ(console::format_failure_report(FailureClass::range_error, 0, "m", 0),
                   "Exception ERangeError in module m at 00000000.\r\nRange check error.\r\n");
}

}  // namespace
