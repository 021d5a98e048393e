// Fuzz target: any standard input through the built numtour. The whole run is
// predicted from an independent model of the input (tokens, line discards,
// Ctrl+Z) and of the integer tokens, with the library's real reader, stores
// and writers (each fuzzed against its own exact oracle) for the reals: the
// exit code, the failure report and standard output must all match.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue_check.h"
#include "input_model.h"
#include "integer_model.h"
#include "numtour/texts.h"
#include "program_runner.h"
#include "real_reader.h"
#include "real_store.h"
#include "real_writer.h"

namespace {

using namespace numtour_texts;

constexpr std::size_t integer_token_limit = 32;
constexpr std::size_t real_token_limit = 64;
constexpr unsigned run_timeout_seconds = 10;

struct RealRead {
  long double value = 0.0L;
  console::RealStatus status = console::RealStatus::ok;
};

RealRead read_real(fuzz::InputModel& in) {
  const std::string_view token = in.token(real_token_limit);
  if (token.empty()) return {};  // the end of the input reads as 0
  const console::RealReading reading = console::read_real(token);
  return {reading.value, reading.status};
}

fuzz::ExpectedRun predict(std::string_view input) {
  fuzz::InputModel in(input);
  fuzz::ExpectedRun run;
  std::string& out = run.out;
  const auto fail = [&](const fuzz::Report& report) {
    run.failure = &report;
    return run;
  };
  for (const std::string_view title : {title_lab, title_topic, std::string_view(),
                                       std::string_view(), title_representation, title_input}) {
    out += fuzz::converted_line(title);
  }

  std::int64_t integers[3] = {};
  const std::string_view integer_prompts[3] = {prompt_a, prompt_b, prompt_c};
  for (int i = 0; i < 3; ++i) {
    out += fuzz::converted_line(integer_prompts[i]);
    const std::string_view token = in.token(integer_token_limit);
    const fuzz::IntegerModel model =
        token.empty() ? fuzz::IntegerModel{true, 0} : fuzz::model_integer(token, i == 2 ? 64 : 32);
    integers[i] = model.value;
    in.discard_line();
    if (!model.valid) return fail(fuzz::invalid_input);
  }
  const auto a = static_cast<std::uint8_t>(integers[0]);

  out += fuzz::converted_line(prompt_x);
  const RealRead x_read = read_real(in);
  if (x_read.status == console::RealStatus::overflow) return fail(fuzz::overflow);
  const console::DoubleStore x = console::store_double(x_read.value);
  if (x.overflow) return fail(fuzz::overflow);
  in.discard_line();
  if (x_read.status == console::RealStatus::invalid) return fail(fuzz::invalid_input);

  out += fuzz::converted_line(prompt_y);
  const RealRead y = read_real(in);
  if (y.status == console::RealStatus::overflow) return fail(fuzz::overflow);
  in.discard_line();
  if (y.status == console::RealStatus::invalid) return fail(fuzz::invalid_input);

  out += fuzz::converted_line(prompt_z);
  const RealRead z_read = read_real(in);
  if (z_read.status == console::RealStatus::overflow) return fail(fuzz::overflow);
  const console::CompStore z = console::store_comp(z_read.value);
  if (z.invalid) return fail(fuzz::invalid_op);
  in.discard_line();
  if (z_read.status == console::RealStatus::invalid) return fail(fuzz::invalid_input);

  const long double reals[3] = {x.value, y.value, static_cast<long double>(z.value)};
  out += fuzz::converted_line(title_output);
  out += fuzz::converted_line(title_integers);
  out += "a=" + std::to_string(a) + "    b=" + std::to_string(integers[1]) +
         "    c=" + std::to_string(integers[2]) + "\r\n";
  out += fuzz::converted_line(title_reals);
  out += "x=" + std::string(console::default_real_form(reals[0]).view()) +
         "    y=" + std::string(console::default_real_form(reals[1]).view()) +
         "    z=" + std::string(console::default_real_form(reals[2]).view()) + "\r\n";
  out += "\r\n";
  out += fuzz::converted_line(title_precision);
  out += "x=" + std::string(console::fixed_real_form(reals[0], 2, 2).view()) +
         "     y=" + std::string(console::fixed_real_form(reals[1], 2, 2).view()) +
         "     z=" + std::string(console::fixed_real_form(reals[2], 2, 2).view()) + "\r\n";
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
