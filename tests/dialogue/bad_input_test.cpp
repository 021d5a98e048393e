// Bad input and failing standard handles, as dialogue tests of the built
// programs: odd bytes, very long lines and tokens, Ctrl+Z and lone CRs in the
// middle of things, and handles that are closed, full or abandoned. Each case
// checks standard output byte for byte (every line written before a failure),
// the exact failure report and the exit code.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

#include "numtour/texts.h"
#include "program_runner.h"
#include "report_expectations.h"
#include "spanmean/texts.h"

namespace {

using dialogue::Program;
using dialogue::RunOptions;
using dialogue::RunResult;

constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr std::size_t million = 1000000;
constexpr std::size_t output_write_size = 128;  // standard output into a file or a pipe

using dialogue::line;

// Inputs are written with octal escapes, which end after three digits and so
// keep each input one literal: \032 is Ctrl+Z, \000 a NUL, \351 a byte above 127.

// A literal with NUL bytes in it, whole.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string result;
  result.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) result += text;
  return result;
}

// The one failure report (dialogue::expect_report), and no death by a signal.
void expect_failure(const RunResult& run, Program program, const std::string& failure_class,
                    const std::string& message) {
  dialogue::expect_report(run, program, failure_class, message);
  EXPECT_EQ(run.signal, 0);
}

void expect_normal_end(const RunResult& run) {
  EXPECT_OUTPUT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.signal, 0);
}

// Standard input as a file and as a pipe: the results must not differ.
std::vector<RunOptions> both_kinds_of_input() {
  RunOptions from_pipe;
  from_pipe.stdin_from_pipe = true;
  return {RunOptions{}, from_pipe};
}

const char* input_kind(const RunOptions& options) {
  return options.stdin_from_pipe ? "input from a pipe" : "input from a file";
}

// ---------------------------------------------------------------------------
// numtour

namespace nt {

using namespace numtour_texts;

std::string through_prompt(int n) {
  const std::string_view prompts[] = {prompt_a, prompt_b, prompt_c, prompt_x, prompt_y, prompt_z};
  std::string out = line(title_lab) + line(title_topic) + "\r\n" + "\r\n" +
                    line(title_representation) + line(title_input);
  for (int i = 0; i < n; ++i) out += line(prompts[i]);
  return out;
}

constexpr const char* zero_reals =
    "x= 0.00000000000000E+0000    y= 0.00000000000000E+0000    z= 0.00000000000000E+0000";
constexpr const char* zero_fixed = "x=0.00     y=0.00     z=0.00";

std::string whole_run(const std::string& integers, const std::string& reals,
                      const std::string& fixed) {
  return through_prompt(6) + line(title_output) + line(title_integers) + integers + "\r\n" +
         line(title_reals) + reals + "\r\n" + "\r\n" + line(title_precision) + fixed + "\r\n";
}

}  // namespace nt

TEST(BadInput, NumtourPassesOverSeparatorsLongLinesAndEndsOfInput) {
  struct Case {
    const char* name;
    std::string input;
    const char* integers;  // the values not given read as 0 at the end of the input
  };
  const Case cases[] = {
      // Bytes 0..32 separate tokens, NUL among them; the 7 goes with a's line.
      {"NUL bytes around the values", bytes("\0\0 5\0 7\n\0009\n"), "a=5    b=9    c=0"},
      {"a NUL ends a token", bytes("12\00034\n56\n"), "a=12    b=56    c=0"},
      {"1 MiB of text after a value is dropped with its line",
       "5 " + std::string(mebibyte, 'x') + "\n9\n", "a=5    b=9    c=0"},
      {"1 MiB of blanks before a value", std::string(mebibyte, ' ') + "5\n9\n",
       "a=5    b=9    c=0"},
      // A token is at most 32 characters: here 32 zeros, the value 0; the rest
      // of the run would be the next token, but the line discard drops it.
      {"1 MiB line of zeros", std::string(mebibyte, '0') + "\n9\n", "a=0    b=9    c=0"},
      {"40 characters: the first 32 are the token", std::string(39, '0') + "1\n7\n",
       "a=0    b=7    c=0"},
      {"40 characters: 31 zeros and a 9 are the token",
       std::string(31, '0') + "9" + std::string(8, '9') + "\n7\n", "a=9    b=7    c=0"},
      {"a million empty lines before a value", std::string(million, '\n') + "5\n9\n",
       "a=5    b=9    c=0"},
      {"a million CR LF lines before a value", repeated("\r\n", million) + "5\n9\n",
       "a=5    b=9    c=0"},
      // Ctrl+Z ends the token and the input: every later value reads as 0.
      {"Ctrl+Z in the middle of a token", "12\03234\n56\n", "a=12    b=0    c=0"},
      {"Ctrl+Z in the middle of the second token", "1\n-2\0325\n", "a=1    b=-2    c=0"},
      // A CR not followed by LF ends a token but not a line.
      {"a lone CR does not end the line", "5\r7\n9\n", "a=5    b=9    c=0"},
      {"CR CR LF ends the line once", "5\r\r\n9\r\n", "a=5    b=9    c=0"},
      {"input of lone CRs: the first discard takes all", "5\r9\r3\r", "a=5    b=0    c=0"},
  };
  for (const RunOptions& options : both_kinds_of_input()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + input_kind(options));
      const RunResult run = dialogue::run_program(Program::numtour, c.input, options);
      EXPECT_OUTPUT_EQ(run.out, nt::whole_run(c.integers, nt::zero_reals, nt::zero_fixed));
      expect_normal_end(run);
    }
  }
}

TEST(BadInput, NumtourCutsRealTokensAfter64Characters) {
  struct Case {
    const char* name;
    std::string x;  // the line typed for x; a, b, c are 1, 2, 3 and y, z end of input
    const char* reals;
    const char* fixed;
  };
  const Case cases[] = {
      // 64 characters: 1 and 63 zeros; the x after them is left for the discard.
      {"a 1 with 63 zeros, then a letter", "1" + std::string(63, '0') + "x",
       "x= 1.00000000000000E+0063    y= 0.00000000000000E+0000    z= 0.00000000000000E+0000",
       "x= 1.0E+0063     y=0.00     z=0.00"},
      {"digits after the 64th are not part of the value", "0." + std::string(61, '0') + "1" + "999",
       "x= 1.00000000000000E-0062    y= 0.00000000000000E+0000    z= 0.00000000000000E+0000",
       "x=0.00     y=0.00     z=0.00"},
      {"an exponent cut after its sign is no exponent at all",
       "2.5" + std::string(59, '0') + "e-" + "5",
       // 2.5 followed by zeros and "e-" is not a real: the reading fails.
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(Program::numtour, "1\n2\n3\n" + c.x + "\n");
    if (c.reals == nullptr) {
      EXPECT_OUTPUT_EQ(run.out, nt::through_prompt(4));
      expect_failure(run, Program::numtour, "EInOutError", "Invalid numeric input");
      continue;
    }
    EXPECT_OUTPUT_EQ(run.out, nt::whole_run("a=1    b=2    c=3", c.reals, c.fixed));
    expect_normal_end(run);
  }
}

TEST(BadInput, NumtourRefusesBytesThatCannotBeInANumber) {
  struct Case {
    const char* name;
    std::string input;
    int prompts_written;  // the failing value's prompt is the last line written
  };
  const Case cases[] = {
      {"a byte above 127 after the digits", "5\xE9\n", 1},
      {"a byte above 127 alone", "1\n\xFF\n", 2},
      {"a CP866 letter inside a real", "1\n2\n3\n1.\2405\n", 4},
      {"a byte above 127 after a hexadecimal prefix", "$\x80\n", 1},
      {"33 digits: the first 32 are beyond the 32-bit range", std::string(33, '1') + "\n", 1},
      {"33 digits for the 64-bit value", "1\n2\n" + std::string(33, '9') + "\n", 3},
      {"a sign cut off by Ctrl+Z", "-\0325\n", 1},
      {"a sign cut off by a NUL", bytes("1\n+\0007\n"), 2},
      {"an exponent cut off by Ctrl+Z", "1\n2\n3\n4\n1e\0325\n", 5},
      {"a real cut off by the end of the input after its sign", "1\n2\n3\n4\n5\n-", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(Program::numtour, c.input);
    EXPECT_OUTPUT_EQ(run.out, nt::through_prompt(c.prompts_written));
    expect_failure(run, Program::numtour, "EInOutError", "Invalid numeric input");
  }
}

// ---------------------------------------------------------------------------
// spanmean

namespace sm {

using namespace spanmean_texts;

const std::string count_prompt = line(prompt_count);
const std::string through_menu = count_prompt + line(prompt_mode) + line(menu);
const std::string through_elements_prompt = through_menu + line(prompt_elements);

std::string keyboard_run(std::string_view printed_mean) {
  return through_elements_prompt + dialogue::console_text(mean_label) + std::string(printed_mean) +
         "\r\n";
}

std::string other_mode_run() {
  return through_menu + line(wrong_mode) + dialogue::console_text(mean_label) + "0.00\r\n";
}

}  // namespace sm

TEST(BadInput, SpanmeanPassesOverSeparatorsLongLinesAndEndsOfInput) {
  struct Case {
    const char* name;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      // Elements 4, 7, 1: minimum at 2, maximum at 1, span 1..2.
      {"NUL bytes between the elements", bytes("3\n1\n4\0007\0001\n"), sm::keyboard_run("4.00")},
      // No line discard between elements: the rest of a run longer than 32
      // characters is the next element.
      {"32 zeros, then the rest of the run is the next element",
       "2\n1\n" + std::string(32, '0') + "7\n", sm::keyboard_run("3.50")},
      {"31 zeros and a 3 are the count; the rest of its line is dropped",
       std::string(31, '0') + "3" + std::string(8, '0') + "\n0\n", sm::other_mode_run()},
      {"100000 elements on one line", "100000\n1\n" + repeated("1 ", 100000) + "\n",
       sm::keyboard_run("1.00")},
      {"1 MiB line after the mode", "1\n1 " + std::string(mebibyte, 'x') + "\n7\n",
       sm::keyboard_run("7.00")},
      {"a million empty lines before the count", std::string(million, '\n') + "1\n1\n7\n",
       sm::keyboard_run("7.00")},
      // Elements 12, 0, 0: minimum at 1, maximum at 0, span 0..1.
      {"Ctrl+Z in the middle of an element", "3\n1\n12\03234 5\n", sm::keyboard_run("6.00")},
      // The 2 after the lone CR belongs to the count's line: the mode is the 0.
      {"a lone CR does not end the count's line", "3\r2\n0\n\n\n", sm::other_mode_run()},
  };
  for (const RunOptions& options : both_kinds_of_input()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + input_kind(options));
      const RunResult run = dialogue::run_program(Program::spanmean, c.input, options);
      EXPECT_OUTPUT_EQ(run.out, c.out);
      expect_normal_end(run);
    }
  }
}

TEST(BadInput, SpanmeanRefusesBytesThatCannotBeInANumber) {
  struct Case {
    const char* name;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {"a byte above 127 in the count", "3\xB0\n", sm::count_prompt},
      {"a byte above 127 in the mode", "3\n\x81\n", sm::through_menu},
      {"a byte above 127 in an element", "2\n1\n5 \3517\n", sm::through_elements_prompt},
      {"33 digits as an element", "2\n1\n" + std::string(33, '1') + "\n",
       sm::through_elements_prompt},
      {"a sign cut off by Ctrl+Z in an element", "2\n1\n5 -\0323\n", sm::through_elements_prompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(Program::spanmean, c.input);
    EXPECT_OUTPUT_EQ(run.out, c.out);
    expect_failure(run, Program::spanmean, "EInOutError", "Invalid numeric input");
  }
}

// ---------------------------------------------------------------------------
// Standard handles that fail, for both programs

TEST(BadInput, StandardHandlesThatAreNotOpen) {
  if (dialogue::windows_build(Program::spanmean)) {
    GTEST_SKIP() << "wine's own start-up takes the closed descriptors before the program runs";
  }
  {
    SCOPED_TRACE("standard input not open");
    RunOptions options;
    options.close_stdin = true;
    const RunResult run = dialogue::run_program(Program::spanmean, "", options);
    EXPECT_OUTPUT_EQ(run.out, sm::count_prompt);
    expect_failure(run, Program::spanmean, "EInOutError", "I/O error 104");
  }
  {
    SCOPED_TRACE("standard output not open");
    RunOptions options;
    options.close_stdout = true;
    const RunResult run = dialogue::run_program(Program::spanmean, "3\n0\n", options);
    expect_failure(run, Program::spanmean, "EInOutError", "I/O error 105");
  }
}

TEST(BadInput, WritesThatFailEndWithTheSystemsErrorNumber) {
  struct stat device {};
  ASSERT_TRUE(stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode)) << "no /dev/full";
  RunOptions full_device;
  full_device.stdout_path = "/dev/full";
  RunOptions nobody_reads;
  nobody_reads.read_stdout_bytes = 0;
  struct Case {
    const char* name;
    Program program;
    std::string input;
    const RunOptions& options;
    std::string message;
  };
  const Case cases[] = {
      // The first full block of 128 bytes fails (numtour's titles).
      {"numtour, standard output on a full device", Program::numtour, "", full_device,
       dialogue::disk_full_message(Program::numtour)},
      {"spanmean, standard output on a full device", Program::spanmean, "1\n0\n", full_device,
       dialogue::disk_full_message(Program::spanmean)},
      // An ordinary write error, not death by SIGPIPE.
      {"spanmean, nobody reads standard output", Program::spanmean, "3\n0\n", nobody_reads,
       dialogue::broken_pipe_message(Program::spanmean)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(c.program, c.input, c.options);
    EXPECT_OUTPUT_EQ(run.out, "");  // a device or a pipe, not a file that could be read back
    expect_failure(run, c.program, "EInOutError", c.message);
  }
}

TEST(BadInput, ReaderThatLeavesAfterTheFirstBlock) {
  // 100000 echoed values are far more than a pipe holds: once the reader has
  // taken the first block and gone, a later write meets the broken pipe.
  RunOptions options;
  options.read_stdout_bytes = output_write_size;
  const RunResult run = dialogue::run_program(Program::spanmean, "100000\n2\n", options);
  ASSERT_EQ(run.out.size(), output_write_size);
  EXPECT_OUTPUT_EQ(run.out.substr(0, sm::through_menu.size()), sm::through_menu);
  const std::string first_echo = run.out.substr(sm::through_menu.size());
  EXPECT_TRUE(std::regex_match(first_echo, std::regex("(([1-9][0-9]{0,2}|0)\r\n)*[0-9\r]*")))
      << first_echo;
  expect_failure(run, Program::spanmean, "EInOutError",
                 dialogue::broken_pipe_message(Program::spanmean));
}

}  // namespace
