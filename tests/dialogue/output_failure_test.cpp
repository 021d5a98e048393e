// A write of standard output that fails ends the program at the statement
// that made it. On a terminal each statement's text is written as the
// statement ends, one write a statement, so refusing the program's Nth write
// fails exactly its Nth output statement: the terminal then shows the
// statements before it and nothing more, and the report's address is that
// statement's own. Each row refuses every write in turn and checks both: where
// the output stops, and that no two statements' failures are reported at the
// same address (a statement whose check were missing would be reported by
// the next one's).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "output_expectations.h"
#include "program_runner.h"
#include "report_expectations.h"
#include "system_call_faults.h"

// Named: the test program is built as one file, beside the other dialogue tests.
namespace output_failure_test {

using dialogue::Program;

struct Seen {
  std::string out;  // what the terminal got
  std::string err;
  int exit_code = -1;
  std::vector<unsigned> refused;
};

std::string memory_file_text(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// The program with standard output on a pseudo-terminal in raw mode (its
// bytes passed as they are), standard input from a file holding `input`;
// with `failing_write`, the write of standard output after that many is
// refused with EIO, as a terminal that hung up refuses it.
Seen run_on_terminal(Program program, const std::string& input,
                     std::optional<unsigned> failing_write) {
  Seen seen;
  const int main_side = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (main_side < 0 || grantpt(main_side) != 0 || unlockpt(main_side) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return seen;
  }
  const std::string terminal_name = ptsname(main_side);
  const int in = memfd_create("in", MFD_CLOEXEC);
  const int err = memfd_create("err", MFD_CLOEXEC);
  if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    ADD_FAILURE() << "input not written";
  }
  lseek(in, 0, SEEK_SET);
  std::optional<dialogue::SystemCallFaults> faults;
  if (failing_write)
    faults.emplace(std::vector<dialogue::FaultStep>{
        {dialogue::Call::write, STDOUT_FILENO, EIO, *failing_write, 1}});
  const std::vector<std::string> command = dialogue::program_command(program);
  const pid_t child = fork();
  if (child == 0) {
    const int terminal = open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(terminal, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
    dup2(in, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(terminal);
    setenv("LC_ALL", "C", 1);
    unsetenv("CONSOLE_TEST_128_BYTE_READS");
    if (faults) faults->install_in_child();
    signal(SIGPIPE, SIG_DFL);
    alarm(60);
    dialogue::exec_command(command);
  }
  if (faults) faults->watch();
  // Everything the program wrote, until its side of the terminal is closed.
  char buffer[4096];
  for (ssize_t got; (got = read(main_side, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    seen.out.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (faults) {
    faults->stop();
    seen.refused = faults->refused();
  }
  seen.err = memory_file_text(err);
  if (WIFEXITED(status)) seen.exit_code = WEXITSTATUS(status);
  close(main_side);
  close(in);
  close(err);
  return seen;
}

// The output statements of a whole run: each ends with its CR LF, and none
// holds another.
std::vector<std::string> statements_of(const std::string& out) {
  std::vector<std::string> statements;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find("\r\n", at);
    const std::size_t next = end == std::string::npos ? out.size() : end + 2;
    statements.push_back(out.substr(at, next - at));
    at = next;
  }
  return statements;
}

TEST(OutputFailure, EachStatementStopsTheOutputAndReportsItsOwnAddress) {
  const std::string reason = dialogue::system_call_faults_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  struct Case {
    const char* name;
    Program program;
    std::string input;
  };
  const Case cases[] = {
      {"numtour", Program::numtour, "200\r\n-5\r\n7\r\n1.5\r\n1e300\r\n2.5\r\n\r\n"},
      {"spanmean, keyboard filling", Program::spanmean, "3\r\n1\r\n4 7 1\r\n\r\n"},
      {"spanmean, another mode", Program::spanmean, "3\r\n0\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen whole = run_on_terminal(c.program, c.input, std::nullopt);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    ASSERT_EQ(whole.err, "");
    const std::vector<std::string> statements = statements_of(whole.out);
    ASSERT_GE(statements.size(), 5U) << whole.out;
    std::map<std::string, std::size_t> statement_at;  // report address -> statement
    std::string before;                               // the statements before the failing one
    for (std::size_t failing = 0; failing < statements.size(); ++failing) {
      SCOPED_TRACE("output statement " + std::to_string(failing + 1) + ": " + statements[failing]);
      const Seen failed = run_on_terminal(c.program, c.input, static_cast<unsigned>(failing));
      EXPECT_EQ(failed.refused, std::vector<unsigned>{1});
      EXPECT_OUTPUT_EQ(failed.out, before);
      dialogue::RunResult result;
      result.err = failed.err;
      result.exit_code = failed.exit_code;
      dialogue::expect_report(result, c.program, "EInOutError", "I/O error 5");
      const std::string address = dialogue::report_address(failed.err);
      const auto [earlier, first] = statement_at.emplace(address, failing + 1);
      EXPECT_TRUE(first) << "reported at " << address << ", as statement " << earlier->second;
      before += statements[failing];
    }
  }
}

}  // namespace output_failure_test
