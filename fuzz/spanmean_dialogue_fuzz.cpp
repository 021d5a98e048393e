// Fuzz target: any standard input through the built spanmean. The run is
// predicted from an independent model of the input and of the integer tokens,
// and the exact text of the span mean (span_mean_model.h): exit code, failure
// report and standard output must match. An element count of 0 runs the
// dialogue through the mode and its filling, which reads and draws nothing,
// and then fails with the range report. Generator filling cannot be
// predicted; there the echoed values are read back from standard output,
// checked for their form and range, and the mean must be the one of those
// values.
//
// An element count above 100000 (and below the range limit, which fails at
// once) is passed over, to keep each run short.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_check.h"
#include "input_model.h"
#include "integer_model.h"
#include "oracle_check.h"
#include "program_runner.h"
#include "span_mean_model.h"
#include "spanmean/texts.h"

namespace {

using namespace spanmean_texts;

constexpr std::size_t integer_token_limit = 32;
constexpr std::int64_t largest_count = 100000;
constexpr std::int64_t range_limit = std::int64_t{1} << 29;  // counts from here fail at once
constexpr unsigned run_timeout_seconds = 10;
constexpr int generator_range = 1000;

std::string mean_line(const std::vector<std::int32_t>& elements) {
  return dialogue::console_text(mean_label) + exact::expected_span_mean_text(elements) + "\r\n";
}

struct Prediction {
  fuzz::ExpectedRun run;
  bool generator = false;  // the rest of standard output follows the echoed values
  std::int64_t count = 0;
};

// Empty when the input is passed over.
std::optional<Prediction> predict(std::string_view input) {
  exact::InputModel in(input);
  Prediction prediction;
  std::string& out = prediction.run.out;
  const auto fail = [&](const dialogue::Report& report) {
    prediction.run.failure = &report;
    return prediction;
  };
  const auto read_integer = [&in] {
    const std::string_view token = in.token(integer_token_limit);
    return token.empty() ? exact::IntegerModel{true, 0} : exact::model_integer(token, 32);
  };

  out += dialogue::line(prompt_count);
  const exact::IntegerModel count = read_integer();
  in.discard_line();
  if (!count.valid) return fail(dialogue::invalid_input);
  if (count.value < 0 || count.value >= range_limit) return fail(dialogue::range_error);
  if (count.value > largest_count) return std::nullopt;
  prediction.count = count.value;
  std::vector<std::int32_t> elements(static_cast<std::size_t>(count.value), 0);

  out += dialogue::line(prompt_mode);
  out += dialogue::line(menu);
  const exact::IntegerModel mode = read_integer();
  in.discard_line();
  if (!mode.valid) return fail(dialogue::invalid_input);
  if (mode.value == 1) {
    out += dialogue::line(prompt_elements);
    for (std::int32_t& element : elements) {
      const exact::IntegerModel value = read_integer();
      if (!value.valid) return fail(dialogue::invalid_input);
      element = static_cast<std::int32_t>(value.value);
    }
  } else if (mode.value == 2) {
    if (elements.empty()) return fail(dialogue::range_error);  // nothing drawn or echoed
    prediction.generator = true;
    return prediction;
  } else {
    out += dialogue::line(wrong_mode);
  }
  if (elements.empty()) return fail(dialogue::range_error);  // the scan starts at element 0
  out += mean_line(elements);
  return prediction;  // the closing line discards cannot fail on a file
}

// Generator filling: `count` lines of 0..999 in the integer form, then the
// mean of exactly those values.
void check_generator_run(const dialogue::RunResult& run, const Prediction& prediction,
                         std::string_view input) {
  const std::string& head = prediction.run.out;
  fuzz::expect(run.out.compare(0, head.size(), head) == 0,
               "standard output before the echoed values", input);
  std::vector<std::int32_t> elements;
  std::size_t position = head.size();
  for (std::int64_t i = 0; i < prediction.count; ++i) {
    const std::size_t line_end = run.out.find("\r\n", position);
    fuzz::expect(line_end != std::string::npos, "echo line " + std::to_string(i) + " missing",
                 input);
    const std::string echoed = run.out.substr(position, line_end - position);
    const exact::IntegerModel value = exact::model_integer(echoed, 32);
    fuzz::expect(value.valid && value.value >= 0 && value.value < generator_range &&
                     std::to_string(value.value) == echoed,
                 "echo line \"" + fuzz::escaped(echoed) + "\" is not an integer 0..999", input);
    elements.push_back(static_cast<std::int32_t>(value.value));
    position = line_end + 2;
  }
  fuzz::ExpectedRun expected = prediction.run;
  expected.out = run.out.substr(0, position) + mean_line(elements);
  fuzz::check_run(run, expected, dialogue::module_name(dialogue::Program::spanmean), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<Prediction> prediction = predict(input);
  if (!prediction) return 0;
  dialogue::RunOptions options;
  options.timeout_seconds = run_timeout_seconds;
  const dialogue::RunResult run =
      dialogue::run_program(dialogue::Program::spanmean, input, options);
  if (prediction->generator) {
    check_generator_run(run, *prediction, input);
  } else {
    fuzz::check_run(run, prediction->run, dialogue::module_name(dialogue::Program::spanmean),
                    input);
  }
  return 0;
}
