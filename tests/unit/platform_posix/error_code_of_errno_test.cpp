// The system's error numbers as the failure report names them: the named
// messages only for the errors that mean them, every other error as
// "I/O error N" with its own number, whatever table code that number equals.

#include "error_code_of_errno.h"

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
  const int code = platform::error_code_of_errno(c.number);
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

}  // namespace
