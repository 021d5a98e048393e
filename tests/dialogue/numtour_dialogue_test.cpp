// numtour run as a grader runs it: recorded standard input in, standard output,
// standard error and the exit code compared.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "numtour/texts.h"
#include "program_runner.h"
#include "report_expectations.h"

namespace {

using dialogue::Program;
using dialogue::RunOptions;
using dialogue::RunResult;
using namespace numtour_texts;

using dialogue::line;

const std::string title_block = line(title_lab) + line(title_topic) + "\r\n" + "\r\n" +
                                line(title_representation) + line(title_input);

// Standard output up to and including the prompt of the n-th value (1 = a).
std::string through_prompt(int n) {
  const std::string_view prompts[] = {prompt_a, prompt_b, prompt_c, prompt_x, prompt_y, prompt_z};
  std::string out = title_block;
  for (int i = 0; i < n; ++i) out += line(prompts[i]);
  return out;
}

// The display, from its three value lines as they should read.
std::string display(const std::string& integers, const std::string& reals,
                    const std::string& fixed) {
  return line(title_output) + line(title_integers) + integers + "\r\n" + line(title_reals) + reals +
         "\r\n" + "\r\n" + line(title_precision) + fixed + "\r\n";
}

void expect_numtour_report(const RunResult& run, const std::string& failure_class,
                           const std::string& message) {
  dialogue::expect_report(run, Program::numtour, failure_class, message);
}

using dialogue::report_address;

TEST(NumtourDialogue, TitleIsWrittenInCp866ByteForByte) {
  const RunResult run = dialogue::run_program(Program::numtour, "");
  // "Лабораторная работа №1" as a CP866 console needs it; № stays 0xB9.
  EXPECT_OUTPUT_EQ(
      run.out.substr(0, 24),
      "\x8B\xA0\xA1\xAE\xE0\xA0\xE2\xAE\xE0\xAD\xA0\xEF\x20\xE0\xA0\xA1\xAE\xE2\xA0\x20\xB9"
      "1\r\n");
}

// Whole dialogues: every prompt, then the display of what each type holds,
// nothing on standard error, exit code 0.
TEST(NumtourDialogue, WholeDialoguesShowTheStoredValues) {
  struct Case {
    const char* name;
    const char* input;
    const char* integers;
    const char* reals;
    const char* fixed;
  };
  const Case cases[] = {
      {"worked example", "200\r\n-5\r\n123456789012\r\n1.5\r\n-0.1\r\n42\r\n\r\n",
       "a=200    b=-5    c=123456789012",
       "x= 1.50000000000000E+0000    y=-1.00000000000000E-0001    z= 4.20000000000000E+0001",
       "x=1.50     y=-0.10     z=42.00"},
      {"end of input before the first value reads zeros", "", "a=0    b=0    c=0",
       "x= 0.00000000000000E+0000    y= 0.00000000000000E+0000    z= 0.00000000000000E+0000",
       "x=0.00     y=0.00     z=0.00"},
      // The reals as stored: a double and an extended value of one token, and
      // the rounding to a whole number, ties to even.
      {"double and extended of 2.675", "1\n2\n3\n2.675\n2.675\n2.5\n", "a=1    b=2    c=3",
       "x= 2.67500000000000E+0000    y= 2.67500000000000E+0000    z= 2.00000000000000E+0000",
       "x=2.67     y=2.68     z=2.00"},
      {"negative zeros", "1\n2\n3\n-0\n-0.004\n-2.5\n", "a=1    b=2    c=3",
       "x=-0.00000000000000E+0000    y=-4.00000000000000E-0003    z=-2.00000000000000E+0000",
       "x=-0.00     y=-0.00     z=-2.00"},
      {"large values and infinity", "1\n2\n3\n1e40\n1e6000\n9223372036854775807\n",
       "a=1    b=2    c=3",
       "x= 1.00000000000000E+0040    y=                   +Inf    z= 9.22337203685478E+0018",
       "x= 1.0E+0040     y=+Inf     z=9223372036854775810.00"},
      {"underflow and negative infinity", "1\n2\n3\n1e-400\n-1e6000\n3.5\n", "a=1    b=2    c=3",
       "x= 0.00000000000000E+0000    y=                   -Inf    z= 4.00000000000000E+0000",
       "x=0.00     y=-Inf     z=4.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(Program::numtour, c.input);
    EXPECT_OUTPUT_EQ(run.out, through_prompt(6) + display(c.integers, c.reals, c.fixed));
    EXPECT_OUTPUT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(NumtourDialogue, LinesAndBlanksAroundValues) {
  struct Case {
    const char* name;
    const char* input;
    const char* integers;
  };
  const Case cases[] = {
      // The 7 after a's 5 is dropped with the rest of its line; b comes from the next line.
      {"two numbers on a line", "5 7\n9\n1\n0\n0\n0\n\n", "a=5    b=9    c=1"},
      {"empty lines while waiting", "\n\n\r\n  \t\n5\n\n9\n1\n0\n0\n0\n", "a=5    b=9    c=1"},
      {"Ctrl+Z ends the input",
       "5\n9\n\x1A"
       "1\n",
       "a=5    b=9    c=0"},
      {"byte store keeps the low 8 bits", "-200\n2147483647\n-9223372036854775808\n0\n0\n0\n",
       "a=56    b=2147483647    c=-9223372036854775808"},
      {"hexadecimal", "$FF\n$FFFFFFFF\n0x7FFFFFFFFFFFFFFF\n",
       "a=255    b=-1    c=9223372036854775807"},
  };
  for (const Case& c : cases) {
    const RunResult run = dialogue::run_program(Program::numtour, c.input);
    EXPECT_EQ(run.exit_code, 0) << c.name << run.err;
    const std::string integers = std::string(c.integers) + "\r\n";
    EXPECT_NE(run.out.find(line(title_integers) + integers), std::string::npos)
        << c.name << "\n"
        << dialogue::readable(run.out);
  }
}

TEST(NumtourDialogue, EachFailureClassEndsWithItsReport) {
  struct Case {
    const char* input;
    int prompts_written;  // the prompt of the failing value is the last line
    const char* failure_class;
    const char* message;
  };
  const Case cases[] = {
      {"abc\n", 1, "EInOutError", "Invalid numeric input"},
      {"1\n2147483648\n", 2, "EInOutError", "Invalid numeric input"},
      {"1\n2\n9223372036854775808\n", 3, "EInOutError", "Invalid numeric input"},
      {"1\n2\n3\n1,5\n", 4, "EInOutError", "Invalid numeric input"},
      {"1\n2\n3\n1e309\n", 4, "EOverflow", "Floating point overflow"},
      {"1\n2\n3\n4\n1e5000\n", 5, "EOverflow", "Floating point overflow"},
      {"1\n2\n3\n4\n5\n1e19\n", 6, "EInvalidOp", "Invalid floating point operation"},
      {"1\n2\n3\n4\n5\n-1e6000\n", 6, "EInvalidOp", "Invalid floating point operation"},
      // -2^64 and -2^100: below comp's lowest value, -2^63.
      {"1\n2\n3\n4\n5\n-18446744073709551616\n", 6, "EInvalidOp",
       "Invalid floating point operation"},
      {"1\n2\n3\n4\n5\n-1267650600228229401496703205376\n", 6, "EInvalidOp",
       "Invalid floating point operation"},
      {"1\n2\n3\n4\n5\n1.5x\n", 6, "EInOutError", "Invalid numeric input"},
      {"1\n2\n3\n4\n5\n12345678901234567890x\n", 6, "EInvalidOp",
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const RunResult run = dialogue::run_program(Program::numtour, c.input);
    EXPECT_OUTPUT_EQ(run.out, through_prompt(c.prompts_written));
    expect_numtour_report(run, c.failure_class, c.message);
  }
}

TEST(NumtourDialogue, EachFailingStatementShowsItsOwnAddress) {
  const RunResult at_a = dialogue::run_program(Program::numtour, "x\n");
  const RunResult at_b = dialogue::run_program(Program::numtour, "1\nx\n");
  const RunResult at_b_again = dialogue::run_program(Program::numtour, "7\n?\n");
  ASSERT_FALSE(report_address(at_a).empty());
  EXPECT_NE(report_address(at_a), report_address(at_b));
  EXPECT_EQ(report_address(at_b), report_address(at_b_again));
}

TEST(NumtourDialogue, StandardHandlesThatFail) {
  // Under wine the handles cannot be taken away: wine's own start-up reuses
  // the closed descriptors before the program runs.
  if (dialogue::windows_build(Program::numtour)) {
    GTEST_SKIP() << "standard handles that are not open cannot be set up under wine";
  }
  {
    SCOPED_TRACE("standard input not open");
    RunOptions options;
    options.close_stdin = true;
    const RunResult run = dialogue::run_program(Program::numtour, "", options);
    EXPECT_OUTPUT_EQ(run.out, through_prompt(1));
    expect_numtour_report(run, "EInOutError", "I/O error 104");
  }
  {
    SCOPED_TRACE("standard output not open");
    RunOptions options;
    options.close_stdout = true;
    const RunResult run = dialogue::run_program(Program::numtour, "", options);
    expect_numtour_report(run, "EInOutError", "I/O error 105");
  }
}

TEST(NumtourDialogue, AReaderThatIsGoneGivesAnOrdinaryWriteError) {
  RunOptions options;
  options.read_stdout_bytes = 0;  // the pipe's reading end is closed before the start
  const RunResult run = dialogue::run_program(Program::numtour, "", options);
  EXPECT_EQ(run.signal, 0);
  expect_numtour_report(run, "EInOutError", dialogue::broken_pipe_message(Program::numtour));
}

}  // namespace
