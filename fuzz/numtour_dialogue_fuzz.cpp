// Fuzz target: any standard input through the built numtour. The whole run is
// predicted from independent models, none of them the library's: the input
// (tokens, line discards, Ctrl+Z), the integer tokens, and for the reals the
// exact oracles (tests/support): the token's value rounded to the nearest
// extended value, the stores' rounding, the writers' texts. The exit code, the
// failure report and standard output must all match.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "dialogue_check.h"
#include "extended.h"
#include "input_model.h"
#include "integer_model.h"
#include "numtour/texts.h"
#include "oracle_check.h"
#include "program_runner.h"
#include "real_forms.h"
#include "real_model.h"
#include "store_model.h"
#include "x87_oracle.h"

namespace {

using namespace numtour_texts;

constexpr std::size_t integer_token_limit = 32;
constexpr std::size_t real_token_limit = 64;
constexpr unsigned run_timeout_seconds = 10;

struct RealRead {
  long double value = 0.0L;
  bool overflow = false;  // the token's value rounds beyond the extended range
  bool invalid = false;   // not a real token: the value is its partial whole number
};

// The nearest extended value of digits * 10^exponent: glibc's correctly
// rounded strtold, held to the exact comparison with the halfway points.
long double nearest(const std::string& digits, std::int64_t exponent, std::string_view token) {
  if (digits.empty()) return 0.0L;
  const std::string text = digits + "e" + std::to_string(exponent);
  const long double value = std::strtold(text.c_str(), nullptr);
  const exact::Scaled magnitude{exact::BigUint::from_decimal(digits), 0,
                                static_cast<int>(exponent)};
  const console::Extended parts = x87::to_extended(value);
  fuzz::expect(exact::is_nearest(magnitude, {parts.biased_exponent, parts.significand}),
               "ORACLE SELF-CHECK: strtold's value is not the nearest", token);
  return value;
}

RealRead read_real(exact::InputModel& in) {
  const std::string_view token = in.token(real_token_limit);
  if (token.empty()) return {};  // the end of the input reads as 0
  const exact::RealModel model = exact::model_real(token);
  if (!model.valid) return {nearest(model.partial_digits, 0, token), false, true};
  const long double sign = model.negative ? -1.0L : 1.0L;
  if (!model.has_nonzero_digit() || model.adjusted_exponent <= exact::zero_exponent) {
    return {sign * 0.0L};
  }
  if (model.adjusted_exponent >= exact::infinity_exponent) {
    return {sign * std::numeric_limits<long double>::infinity()};
  }
  const exact::Scaled magnitude{exact::BigUint::from_decimal(model.digits), 0,
                                static_cast<int>(model.adjusted_exponent)};
  if (exact::overflows(magnitude)) return {0.0L, true};
  return {sign * nearest(model.digits, model.adjusted_exponent, token)};
}

fuzz::ExpectedRun predict(std::string_view input) {
  exact::InputModel in(input);
  fuzz::ExpectedRun run;
  std::string& out = run.out;
  const auto fail = [&](const dialogue::Report& report) {
    run.failure = &report;
    return run;
  };
  for (const std::string_view title : {title_lab, title_topic, std::string_view(),
                                       std::string_view(), title_representation, title_input}) {
    out += dialogue::line(title);
  }

  std::int64_t integers[3] = {};
  const std::string_view integer_prompts[3] = {prompt_a, prompt_b, prompt_c};
  for (int i = 0; i < 3; ++i) {
    out += dialogue::line(integer_prompts[i]);
    const std::string_view token = in.token(integer_token_limit);
    const exact::IntegerModel model = token.empty() ? exact::IntegerModel{true, 0}
                                                    : exact::model_integer(token, i == 2 ? 64 : 32);
    integers[i] = model.value;
    in.discard_line();
    if (!model.valid) return fail(dialogue::invalid_input);
  }
  const auto a = static_cast<std::uint8_t>(integers[0]);

  out += dialogue::line(prompt_x);
  const RealRead x_read = read_real(in);
  if (x_read.overflow) return fail(dialogue::overflow);
  const exact::DoubleResult x = exact::expected_double(x87::to_extended(x_read.value));
  if (x.overflow) return fail(dialogue::overflow);
  in.discard_line();
  if (x_read.invalid) return fail(dialogue::invalid_input);

  out += dialogue::line(prompt_y);
  const RealRead y = read_real(in);
  if (y.overflow) return fail(dialogue::overflow);
  in.discard_line();
  if (y.invalid) return fail(dialogue::invalid_input);

  out += dialogue::line(prompt_z);
  const RealRead z_read = read_real(in);
  if (z_read.overflow) return fail(dialogue::overflow);
  const exact::CompResult z = exact::expected_comp(x87::to_extended(z_read.value));
  if (z.invalid) return fail(dialogue::invalid_op);
  in.discard_line();
  if (z_read.invalid) return fail(dialogue::invalid_input);

  const console::Extended reals[3] = {console::Extended::from_double(x.value),
                                      x87::to_extended(y.value),
                                      console::Extended::from_int64(z.value)};
  out += dialogue::line(title_output);
  out += dialogue::line(title_integers);
  out += "a=" + std::to_string(a) + "    b=" + std::to_string(integers[1]) +
         "    c=" + std::to_string(integers[2]) + "\r\n";
  out += dialogue::line(title_reals);
  out += "x=" + exact::expected_default_form(reals[0]) +
         "    y=" + exact::expected_default_form(reals[1]) +
         "    z=" + exact::expected_default_form(reals[2]) + "\r\n";
  out += "\r\n";
  out += dialogue::line(title_precision);
  out += "x=" + exact::expected_fixed_form(reals[0], 2, 2) +
         "     y=" + exact::expected_fixed_form(reals[1], 2, 2) +
         "     z=" + exact::expected_fixed_form(reals[2], 2, 2) + "\r\n";
  return run;  // the final line discard cannot fail on a file
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const fuzz::ExpectedRun expected = predict(input);
  dialogue::RunOptions options;
  options.timeout_seconds = run_timeout_seconds;
  const dialogue::RunResult run = dialogue::run_program(dialogue::Program::numtour, input, options);
  fuzz::check_run(run, expected, dialogue::module_name(dialogue::Program::numtour), input);
  return 0;
}
