// The system's error numbers as the failure report names them: the named
// messages only for the errors that mean them, every other error as
// "I/O error N" with its own number, whatever table code that number equals.

#include "error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "failure_report.h"

namespace {

struct Case {
  const char* name;
  int number;
  std::string message;
};

void check(const Case& c) {
  const int code = console::error_code_of_errno(c.number);
  EXPECT_EQ(console::io_error_message(code), c.message) << c.name << " (" << c.number << ")";
}

std::string numbered(int number) { return "I/O error " + std::to_string(number); }

TEST(SystemError, ErrorsThatMeanANamedMessageGetIt) {
  const Case cases[] = {
      {"ENOENT", ENOENT, "File not found"},      {"EACCES", EACCES, "File access denied"},
      {"EPERM", EPERM, "File access denied"},    {"EMFILE", EMFILE, "Too many open files"},
      {"ENFILE", ENFILE, "Too many open files"},
  };
  for (const Case& c : cases) check(c);
}

TEST(SystemError, EveryOtherErrorIsNumberedWithItsOwnNumber) {
  const Case cases[] = {
      // Numbers that on Linux equal a table code: 3, 4, 5 (EIO: a background
      // job reading its terminal), 100, 101, 104, 105, 106.
      {"ESRCH", ESRCH, numbered(ESRCH)},
      {"EINTR", EINTR, numbered(EINTR)},
      {"EIO", EIO, numbered(EIO)},
      {"ENETDOWN", ENETDOWN, numbered(ENETDOWN)},
      {"ENETUNREACH", ENETUNREACH, numbered(ENETUNREACH)},
      {"ECONNRESET", ECONNRESET, numbered(ECONNRESET)},
      {"ENOBUFS", ENOBUFS, numbered(ENOBUFS)},
      {"EISCONN", EISCONN, numbered(EISCONN)},
      // The usual failures of a standard handle.
      {"EPIPE", EPIPE, numbered(EPIPE)},
      {"ENOSPC", ENOSPC, numbered(ENOSPC)},
      {"EBADF", EBADF, numbered(EBADF)},
      {"ENXIO", ENXIO, numbered(ENXIO)},
  };
  for (const Case& c : cases) check(c);
}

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
