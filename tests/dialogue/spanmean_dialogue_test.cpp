// spanmean run as a grader runs it: recorded standard input in, standard output
// compared byte for byte, the failure report's text and the exit code checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "program_runner.h"
#include "report_expectations.h"
#include "span_mean_model.h"
#include "spanmean/texts.h"

namespace {

using dialogue::Program;
using dialogue::RunOptions;
using dialogue::RunResult;
using namespace spanmean_texts;

using dialogue::line;

// Standard output up to and including the menu.
const std::string count_prompt = line(prompt_count);
const std::string through_menu = count_prompt + line(prompt_mode) + line(menu);

std::string mean_line(std::string_view printed) {
  return dialogue::console_text(mean_label) + std::string(printed) + "\r\n";
}

std::string keyboard_run(std::string_view printed_mean) {
  return through_menu + line(prompt_elements) + mean_line(printed_mean);
}

using dialogue::report_address;

void expect_spanmean_report(const RunResult& run, const std::string& failure_class,
                            const std::string& message) {
  dialogue::expect_report(run, Program::spanmean, failure_class, message);
}

std::string elements_text(const std::vector<std::int32_t>& elements) {
  std::string text;
  for (const std::int32_t element : elements) text += std::to_string(element) + " ";
  return text;
}

TEST(SpanmeanDialogue, KeyboardFillingAndOtherModesEndWithTheMeanLine) {
  struct Case {
    const char* name;
    std::string input;
    std::string out;
  };
  const std::vector<std::int32_t> forty = [] {
    std::vector<std::int32_t> v{0};
    v.insert(v.end(), 38, 2);
    v.push_back(31);
    return v;
  }();
  std::vector<std::int32_t> three_hundred(299, 0);
  three_hundred.push_back(-1);
  const Case cases[] = {
      {"elements on one line", "4\r\n1\r\n9 1 5 1\r\n\r\n", keyboard_run("5.00")},
      {"elements one to a line", "4\r\n1\r\n9\r\n1\r\n5\r\n1\r\n\r\n", keyboard_run("5.00")},
      {"elements mixed over lines and blank lines", "3\n1\n\n  3\t8\n\n2\n\n",
       keyboard_run("5.00")},
      // "abc" is not a number, but it is never read as one: the closing line
      // discard drops it with the rest of the last element's line.
      {"numbers after the last element are dropped", "3\r\n1\r\n1 1 2 abc 99\r\n\r\n",
       keyboard_run("1.33")},
      {"hexadecimal elements", "2\n1\n$10 -0x10\n\n", keyboard_run("0.00")},
      {"sum beyond 32 bits", "3\n1\n2000000000 2000000000 -5\n\n", keyboard_run("1333333331.67")},
      {"2.675 held as a double", "40\n1\n" + elements_text(forty) + "\n\n", keyboard_run("2.67")},
      {"negative mean rounding to zero", "300\n1\n" + elements_text(three_hundred) + "\n\n",
       keyboard_run("-0.00")},
      {"single element", "1\n1\n-4\n\n", keyboard_run("-4.00")},
      {"mode 0", "3\r\n0\r\n\r\n\r\n", through_menu + line(wrong_mode) + mean_line("0.00")},
      {"mode 3", "3\r\n3\r\n\r\n\r\n", through_menu + line(wrong_mode) + mean_line("0.00")},
      {"mode -1", "3\r\n-1\r\n\r\n\r\n", through_menu + line(wrong_mode) + mean_line("0.00")},
      {"mode 1 in hexadecimal", "1\n$1\n7\n\n", keyboard_run("7.00")},
      {"input ends before the mode: mode 0", "3\r\n",
       through_menu + line(wrong_mode) + mean_line("0.00")},
      // Elements 5, -2, 0, 0: maximum at 0, minimum at 1, mean 3 / 2.
      {"input ends during filling: the rest are 0", "4\n1\n5 -2", keyboard_run("1.50")},
      {"Ctrl+Z ends the input during filling", "4\n1\n5 -2\x1A 9 9\n", keyboard_run("1.50")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(Program::spanmean, c.input);
    EXPECT_OUTPUT_EQ(run.out, c.out);
    EXPECT_OUTPUT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(SpanmeanDialogue, FailuresEndWithTheirReport) {
  struct Case {
    const char* name;
    const char* input;
    std::string out;  // all that is written before the report
    const char* failure_class;
    const char* message;
  };
  const Case cases[] = {
      {"negative count: no menu", "-1\r\n1\r\n5\r\n", count_prompt, "ERangeError",
       "Range check error"},
      {"count 2^29: no menu", "536870912\r\n1\r\n5\r\n", count_prompt, "ERangeError",
       "Range check error"},
      {"largest 32-bit count", "2147483647\r\n", count_prompt, "ERangeError", "Range check error"},
      {"count 0, keyboard: prompt, nothing read", "0\n1\n", through_menu + line(prompt_elements),
       "ERangeError", "Range check error"},
      {"count 0, generator: nothing echoed", "0\n2\n", through_menu, "ERangeError",
       "Range check error"},
      {"count 0, other mode", "0\n5\n", through_menu + line(wrong_mode), "ERangeError",
       "Range check error"},
      {"no input at all: count 0, mode 0", "", through_menu + line(wrong_mode), "ERangeError",
       "Range check error"},
      {"count not a number", "three\n", count_prompt, "EInOutError", "Invalid numeric input"},
      {"count beyond 32 bits", "2147483648\n", count_prompt, "EInOutError",
       "Invalid numeric input"},
      {"mode not a number", "3\n1.0\n", through_menu, "EInOutError", "Invalid numeric input"},
      {"element not a number", "3\n1\n4 x 1\n", through_menu + line(prompt_elements), "EInOutError",
       "Invalid numeric input"},
      {"element beyond 32 bits", "3\n1\n4 2147483648 1\n", through_menu + line(prompt_elements),
       "EInOutError", "Invalid numeric input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dialogue::run_program(Program::spanmean, c.input);
    EXPECT_OUTPUT_EQ(run.out, c.out);
    expect_spanmean_report(run, c.failure_class, c.message);
  }
}

TEST(SpanmeanDialogue, StorageThatCannotBeObtainedIsOutOfMemory) {
  const std::string untestable = dialogue::address_space_limit_untestable();
  if (!untestable.empty()) GTEST_SKIP() << untestable;
  RunOptions options;
  options.address_space_limit = 256UL << 20;
  for (const char* count : {"500000000\n1\n", "536870911\n1\n"}) {
    SCOPED_TRACE(count);
    const RunResult run = dialogue::run_program(Program::spanmean, count, options);
    EXPECT_OUTPUT_EQ(run.out, count_prompt);
    expect_spanmean_report(run, "EOutOfMemory", "Out of memory");
  }
}

TEST(SpanmeanDialogue, EachRangeFailureShowsItsOwnStatement) {
  const RunResult negative = dialogue::run_program(Program::spanmean, "-1\n");
  const RunResult too_large = dialogue::run_program(Program::spanmean, "536870912\n");
  const RunResult empty = dialogue::run_program(Program::spanmean, "0\n0\n");
  ASSERT_FALSE(report_address(negative).empty());
  EXPECT_EQ(report_address(negative), report_address(too_large));
  EXPECT_NE(report_address(negative), report_address(empty));
}

// ---------------------------------------------------------------------------
// Which input lines the program takes. Standard input is a pipe whose writing
// end stays open, as at a keyboard: the program can only end by itself after
// the lines it waits for, never by meeting the end of input. The bytes it left
// in the pipe show how far it read.

// The bytes of standard input the program took, with the writing end kept open.
struct OpenInputRun {
  std::size_t consumed = 0;
  int exit_code = -1;
  std::string out;
};

OpenInputRun run_with_open_input(const std::string& input) {
  RunOptions options;
  options.stdin_stays_open = true;
  options.timeout_seconds = 30;  // a program that waits for more input than it should is ended
  const RunResult run = dialogue::run_program(Program::spanmean, input, options);
  return {input.size() - run.stdin_left, run.exit_code, run.out};
}

// Exactly one 128-byte input buffer: the text, blanks up to the last line's
// CR LF at the buffer's end.
std::string block_line(std::string_view text) {
  std::string block(text);
  block.resize(126, ' ');
  return block + "\r\n";
}

TEST(SpanmeanDialogue, ClosingLinesWaitedFor) {
  // The dialogue's own lines fill the first buffer. After keyboard filling the
  // first closing discard only finishes the last element's line, so one more
  // line is read; after the other modes each discard reads a line of its own.
  // A fourth buffer is always there and must stay unread.
  const std::string closing =
      block_line("first closing line, 1 2 3") + block_line("second") + block_line("never read");
  struct Case {
    const char* name;
    std::string dialogue_lines;  // one buffer
    std::string out;             // the whole output, or for the generator its start
    std::size_t buffers_read;
  };
  const Case cases[] = {
      {"keyboard: one further line", block_line("3\r\n1\r\n4 7 1 and more words"),
       keyboard_run("4.00"), 2},
      {"other mode: two further lines", block_line("3\r\n5"),
       through_menu + line(wrong_mode) + mean_line("0.00"), 3},
      {"generator: two further lines", block_line("1\r\n2"), through_menu, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.dialogue_lines.size(), 128U);
    const OpenInputRun run = run_with_open_input(c.dialogue_lines + closing);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.consumed, 128 * c.buffers_read);
    if (c.out == through_menu) {
      EXPECT_OUTPUT_EQ(run.out.substr(0, c.out.size()), c.out);
    } else {
      EXPECT_OUTPUT_EQ(run.out, c.out);
    }
  }
}

// ---------------------------------------------------------------------------
// Generator filling: the echo and the mean, as properties of the output.

struct GeneratorRun {
  std::vector<std::int32_t> values;  // the echoed elements
  std::string printed_mean;          // the text after the mean's label
};

// Takes a generator run's output apart; every line must have its exact shape.
GeneratorRun parse_generator_run(const RunResult& run, std::size_t count) {
  GeneratorRun parsed;
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_OUTPUT_EQ(run.out.substr(0, through_menu.size()), through_menu);
  std::size_t position = through_menu.size();
  const std::regex value_shape("0|[1-9][0-9]{0,2}");
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = run.out.find("\r\n", position);
    if (end == std::string::npos) {
      ADD_FAILURE() << "echo line " << i << " missing";
      return parsed;
    }
    const std::string text = run.out.substr(position, end - position);
    if (!std::regex_match(text, value_shape)) {
      ADD_FAILURE() << "echo line " << i << " is \"" << text << "\"";
      return parsed;
    }
    parsed.values.push_back(std::stoi(text));
    position = end + 2;
  }
  const std::string label = dialogue::console_text(mean_label);
  const std::string rest = run.out.substr(position);
  if (rest.size() < label.size() + 2 || rest.compare(0, label.size(), label) != 0 ||
      rest.compare(rest.size() - 2, 2, "\r\n") != 0) {
    ADD_FAILURE() << "after the echo: \"" << rest << "\"";
    return parsed;
  }
  parsed.printed_mean = rest.substr(label.size(), rest.size() - label.size() - 2);
  return parsed;
}

// The mean of the echoed values, worked out exactly (span_mean_model.h); and,
// independently of any rounding rule, within half a hundredth of the quotient.
void expect_mean_of_echo(const GeneratorRun& parsed) {
  const std::vector<std::int32_t>& v = parsed.values;
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(parsed.printed_mean, exact::expected_span_mean_text(v));

  const exact::Span span = exact::first_extremes_span(v);
  const std::int64_t sum = span.sum;
  const std::int64_t length = span.length;
  const std::regex shape("([0-9]+)\\.([0-9]{2})");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(parsed.printed_mean, match, shape)) << parsed.printed_mean;
  const std::int64_t hundredths = std::stoll(match[1]) * 100 + std::stoll(match[2]);
  EXPECT_LE(2 * std::abs(hundredths * length - 100 * sum), length)
      << parsed.printed_mean << " for " << sum << " / " << length;
}

TEST(SpanmeanDialogue, GeneratorEchoesCountValuesAndTheirSpanMean) {
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{2}, std::size_t{20}, std::size_t{500}}) {
    SCOPED_TRACE(count);
    // Whatever stands on the discarded lines is never read as a number.
    const RunResult run =
        dialogue::run_program(Program::spanmean, std::to_string(count) + "\r\n2\r\nx\r\ny\r\n");
    const GeneratorRun parsed = parse_generator_run(run, count);
    ASSERT_EQ(parsed.values.size(), count);
    expect_mean_of_echo(parsed);
    if (count == 1) {
      EXPECT_EQ(parsed.printed_mean, std::to_string(parsed.values[0]) + ".00");
    }
  }
}

TEST(SpanmeanDialogue, GeneratorCoversTheWholeRange) {
  // 100000 draws miss one of 1000 equally likely values with probability
  // about 1000 * e^-100: every value from 0 to 999 shows up.
  constexpr std::size_t count = 100000;
  const RunResult run = dialogue::run_program(Program::spanmean, "100000\n2\n");
  const GeneratorRun parsed = parse_generator_run(run, count);
  ASSERT_EQ(parsed.values.size(), count);
  std::vector<bool> seen(1000, false);
  for (const std::int32_t value : parsed.values) seen[static_cast<std::size_t>(value)] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1000);
  expect_mean_of_echo(parsed);
}

TEST(SpanmeanDialogue, TwoGeneratorRunsDiffer) {
  // Each run is seeded from the clock; two runs of 20 values agree only by a
  // rare coincidence, so a few tries are allowed.
  bool differed = false;
  for (int attempt = 0; attempt < 3 && !differed; ++attempt) {
    const GeneratorRun first =
        parse_generator_run(dialogue::run_program(Program::spanmean, "20\n2\n"), 20);
    const GeneratorRun second =
        parse_generator_run(dialogue::run_program(Program::spanmean, "20\n2\n"), 20);
    ASSERT_EQ(first.values.size(), 20U);
    ASSERT_EQ(second.values.size(), 20U);
    differed = first.values != second.values;
  }
  EXPECT_TRUE(differed);
}

}  // namespace
