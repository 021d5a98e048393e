// Standard input from a regular file is read ahead in large blocks; the
// programs must still behave exactly as with 128-byte reads, and leave the
// file's position where 128-byte reads leave it, however they end: a process
// that reads the same open file next ("(spanmean; cat) < file", "(numtour;
// numtour) < file") starts at that position and so sees no difference. Each
// row runs the same input through both readers (the test switch forces the
// 128-byte one) and compares the output, the exit code, the whole report (its
// class and address included) and the position after exit.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "program_runner.h"
#include "report_expectations.h"

namespace {

using dialogue::Program;
using dialogue::RunOptions;
using dialogue::RunResult;

constexpr std::size_t piece = 128;                     // the 128-byte reader's read
constexpr std::size_t block = std::size_t{256} << 10;  // the read-ahead's block
constexpr std::size_t long_input = 3 * block;          // several blocks behind what a row reads

// Elements from `first` on, ten to a line, with values that vary in length.
std::string elements(std::size_t count, std::size_t first = 0) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) {
    text += std::to_string(static_cast<long>(i * 7919 % 200001) - 100000);
    text += (i + 1) % 10 == 0 ? "\r\n" : " ";
  }
  return text + "\r\n";
}

// Lines of text until `text` is at least `length` bytes long.
std::string padded(std::string text, std::size_t length) {
  while (text.size() < length) text += "padding line that nobody reads 0123456789\r\n";
  return text;
}

// Empty lines, passed over while a number is awaited.
std::string blank_lines(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "\r\n";
  return text;
}

// `text` with blanks added so that its next byte lies at `offset`.
std::string blanks_to(std::string text, std::size_t offset) {
  text.resize(offset, ' ');
  return text;
}

enum class Output { file, full_device, nobody_reads, input_file, input_file_for_errors };

struct PositionCase {
  const char* name;
  Program program;
  std::string input;
  const char* failure_class;  // "" for a normal end
  Output output = Output::file;
  std::string skipped = {};  // bytes of the file before the input
  bool write_only = false;
  unsigned long address_space_limit = 0;
  bool random_output = false;  // generator filling: the output differs from run to run
  unsigned long file_size_limit = 0;
};

RunResult run(const PositionCase& row, bool small_reads) {
  RunOptions options;
  options.small_reads = small_reads;
  options.skipped_input = row.skipped;
  options.stdin_write_only = row.write_only;
  options.address_space_limit = row.address_space_limit;
  options.file_size_limit = row.file_size_limit;
  if (row.output == Output::full_device) options.stdout_path = "/dev/full";
  if (row.output == Output::nobody_reads) options.read_stdout_bytes = 0;
  options.stdout_on_input = row.output == Output::input_file;
  options.stderr_on_input = row.output == Output::input_file_for_errors;
  return dialogue::run_program(row.program, row.input, options);
}

void check_position(const PositionCase& row) {
  SCOPED_TRACE(row.name);
  const RunResult small = run(row, true);
  const RunResult ahead = run(row, false);
  // The row proves what it says.
  if (*row.failure_class == '\0') {
    EXPECT_EQ(small.exit_code, 0) << small.err;
  } else {
    EXPECT_NE(small.err.find(std::string("Exception ") + row.failure_class + " "),
              std::string::npos)
        << small.err;
  }
  if (!row.random_output) {
    EXPECT_OUTPUT_EQ(ahead.out, small.out);
  }
  EXPECT_OUTPUT_EQ(ahead.err, small.err);
  EXPECT_EQ(ahead.exit_code, small.exit_code);
  EXPECT_EQ(ahead.signal, 0);
  EXPECT_GE(small.stdin_position, 0);
  EXPECT_EQ(ahead.stdin_position, small.stdin_position);
}

// A normal end leaves the position after the two closing lines' refills.
TEST(FilePosition, NormalEnd) {
  const std::string keyboard_200 = "200\r\n1\r\n" + elements(200) + "end\r\nend\r\n";
  const PositionCase rows[] = {
      {"empty file, spanmean", Program::spanmean, "", "ERangeError"},
      {"empty file, numtour", Program::numtour, "", ""},
      {"under 128 bytes, spanmean", Program::spanmean, "3\r\n1\r\n1 2 3\r\n\r\n\r\n", ""},
      {"under 128 bytes, numtour", Program::numtour, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n", ""},
      {"end exactly on a 128-byte boundary, spanmean", Program::spanmean,
       blanks_to("5\r\n1\r\n1 2 3 4 5", 2 * piece - 2) + "\r\n", ""},
      {"end exactly on a 128-byte boundary, numtour", Program::numtour,
       blanks_to("1\r\n2\r\n3\r\n4\r\n5\r\n6", piece - 2) + "\r\n", ""},
      {"a token cut at a 128-byte boundary", Program::spanmean,
       blanks_to("3\r\n1\r\n", piece - 3) + "123456 -7 8\r\n\r\n\r\nrest\r\n", ""},
      {"a token cut at the block's end", Program::spanmean,
       blanks_to("3\r\n1\r\n", block - 3) + "123456 -7 8\r\nrest\r\nrest\r\n", ""},
      {"many elements, more lines after them", Program::spanmean,
       padded("120000\r\n1\r\n" + elements(120000) + "one\r\ntwo\r\n",
              std::size_t{120000} * 7 + long_input),
       ""},
      {"elements over several blocks, the end after them", Program::spanmean,
       "120000\r\n1\r\n" + elements(120000), ""},
      {"generator, the rest of the file left", Program::spanmean,
       padded("1000\r\n2\r\n\r\n\r\n", long_input), "", Output::file, "", false, 0, true},
      {"numtour, the rest of the file left", Program::numtour,
       padded("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n", long_input), ""},
      {"numtour after many empty lines", Program::numtour,
       padded(blank_lines(block + 100) + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n", long_input), ""},
  };
  for (const PositionCase& row : rows) check_position(row);
}

// A Ctrl+Z ends the input where it stands: the refill that brought it is the last.
TEST(FilePosition, CtrlZInTheData) {
  // Elements over about four blocks.
  const std::string head = "160000\r\n1\r\n";
  const std::string all = head + elements(160000);
  const auto with_ctrl_z_at = [&](std::size_t offset) {
    return padded(all.substr(0, offset) + '\032' + all.substr(offset), all.size() + long_input);
  };
  // Before the element that starts at or before `offset`: not after a lone minus.
  const auto before_element = [&](std::size_t offset) { return all.rfind(' ', offset) + 1; };
  const PositionCase rows[] = {
      {"Ctrl+Z in the first block", Program::spanmean,
       with_ctrl_z_at(before_element(head.size() + 20)), ""},
      {"Ctrl+Z in a middle block", Program::spanmean,
       with_ctrl_z_at(before_element(all.size() / 2)), ""},
      {"Ctrl+Z in the last block", Program::spanmean,
       with_ctrl_z_at(before_element(all.size() - 30)), ""},
      {"Ctrl+Z at a block's first byte", Program::spanmean, with_ctrl_z_at(block), ""},
      {"Ctrl+Z in numtour's first line", Program::numtour,
       padded("1\032\r\n2\r\n3\r\n", long_input), ""},
  };
  for (const PositionCase& row : rows) check_position(row);
}

// Every report, at an early statement (little or nothing read) and a late one
// (blocks read before it), with more of the file behind it.
TEST(FilePosition, EveryFailure) {
  const std::string late = blank_lines(block + 1000);
  const std::string rest = padded("", long_input);
  const std::string numbers = "1\r\n2\r\n3\r\n";
  const PositionCase rows[] = {
      {"invalid input, early", Program::spanmean, "x\r\n" + rest, "EInOutError"},
      {"invalid input, late", Program::spanmean,
       "120000\r\n1\r\n" + elements(80000) + "x " + elements(40000) + rest, "EInOutError"},
      {"invalid input, early, numtour", Program::numtour, "256x\r\n" + rest, "EInOutError"},
      {"overflow, early", Program::numtour, numbers + "1e5000\r\n" + rest, "EOverflow"},
      {"overflow, late", Program::numtour, numbers + late + "4\r\n" + late + "1e5000\r\n" + rest,
       "EOverflow"},
      {"invalid operation, early", Program::numtour, numbers + "4\r\n5\r\n1e19\r\n" + rest,
       "EInvalidOp"},
      {"invalid operation, late", Program::numtour,
       numbers + "4\r\n5\r\n" + late + "1e19\r\n" + rest, "EInvalidOp"},
      {"range error, early", Program::spanmean, "-1\r\n" + rest, "ERangeError"},
      {"range error, late", Program::spanmean, "0\r\n" + late + "5\r\n" + rest, "ERangeError"},
      {"write fails on a full device, early", Program::numtour, numbers + rest, "EInOutError",
       Output::full_device},
      {"write fails on a full device, late", Program::spanmean,
       "120000\r\n1\r\n" + elements(120000) + rest, "EInOutError", Output::full_device},
      {"nobody reads the output, late", Program::spanmean,
       "120000\r\n1\r\n" + elements(120000) + rest, "EInOutError", Output::nobody_reads},
      {"standard input cannot be read", Program::spanmean, "3\r\n1\r\n1 2 3\r\n" + rest,
       "EInOutError", Output::file, "", true},
  };
  for (const PositionCase& row : rows) check_position(row);
}

// Out of memory needs a limit on the started process itself.
TEST(FilePosition, OutOfMemory) {
  const std::string untestable = dialogue::address_space_limit_untestable();
  if (!untestable.empty()) GTEST_SKIP() << untestable;
  const std::string rest = padded("", long_input);
  constexpr unsigned long limit = 256UL << 20;
  const PositionCase rows[] = {
      {"out of memory, early", Program::spanmean, "500000000\r\n1\r\n" + rest, "EOutOfMemory",
       Output::file, "", false, limit},
      {"out of memory, late", Program::spanmean,
       blank_lines(block + 1000) + "500000000\r\n1\r\n" + rest, "EOutOfMemory", Output::file, "",
       false, limit},
  };
  for (const PositionCase& row : rows) check_position(row);
}

// A write past the limit on a file's size fails like any other (EFBIG), and
// the position is put back as after every report. The limit leaves room for
// the report in its own file.
TEST(FilePosition, WritePastTheFileSizeLimit) {
  if (dialogue::wine_given()) {
    GTEST_SKIP() << "a file-size limit on the command that starts the programs limits its own "
                    "files too";
  }
  const std::string rest = padded("", long_input);
  constexpr unsigned long limit = 100;
  const PositionCase rows[] = {
      {"generator, early", Program::spanmean, "1000\r\n2\r\n\r\n\r\n" + rest, "EInOutError",
       Output::file, "", false, 0, true, limit},
      {"keyboard, the output's first block at the end", Program::spanmean,
       "120000\r\n1\r\n" + elements(120000) + rest, "EInOutError", Output::file, "", false, 0,
       false, limit},
      {"numtour", Program::numtour, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n" + rest, "EInOutError",
       Output::file, "", false, 0, false, limit},
  };
  for (const PositionCase& row : rows) {
    check_position(row);
    for (const bool small_reads : {true, false}) {
      const RunResult result = run(row, small_reads);
      dialogue::expect_report(result, row.program, "EInOutError", "I/O error 27");
      EXPECT_EQ(result.signal, 0);
    }
  }
}

// Standard input that is the same file as standard output or standard error
// keeps its 128-byte reads: the output lands where the reads left the
// position, and a read-ahead would move it. The first output block overwrites
// elements not yet read, so the program then reads its own prompts as elements
// and fails.
TEST(FilePosition, OutputIntoTheInputFile) {
  const std::string input =
      padded("120000\r\n1\r\n" + elements(120000), std::size_t{120000} * 7 + long_input);
  const PositionCase rows[] = {
      {"standard output", Program::spanmean, input, "EInOutError", Output::input_file},
      {"standard error", Program::spanmean,
       "120000\r\n1\r\n" + elements(80000) + "x " + padded("", long_input), "EInOutError",
       Output::input_file_for_errors},
  };
  for (const PositionCase& row : rows) check_position(row);
}

// The program starts where an earlier reader of the file stopped.
TEST(FilePosition, StartThatIsNotZero) {
  const std::string before = padded("", block + 77);
  const PositionCase rows[] = {
      {"short input", Program::spanmean, "3\r\n1\r\n1 2 3\r\n\r\n\r\nrest\r\n", "", Output::file,
       "3\r\n1\r\n"},
      {"long input", Program::spanmean,
       padded("120000\r\n1\r\n" + elements(120000) + "\r\n\r\n",
              std::size_t{120000} * 7 + long_input),
       "", Output::file, before},
      {"a failure", Program::numtour, "1\r\n2\r\n3\r\n1e5000\r\n" + padded("", long_input),
       "EOverflow", Output::file, before},
      {"at the end of the file", Program::numtour, "", "", Output::file, before},
  };
  for (const PositionCase& row : rows) check_position(row);
}

}  // namespace
