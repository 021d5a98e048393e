#include "dialogue_check.h"

#include <algorithm>

#include "oracle_check.h"

namespace fuzz {
namespace {

constexpr std::size_t shown_bytes = 300;  // of each output around a difference

// Where the outputs part and a little of each from there, for the report.
std::string difference(std::string_view expected, std::string_view actual) {
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
  const std::size_t from = at > 40 ? at - 40 : 0;
  return "outputs part at byte " + std::to_string(at) + " (lengths " +
         std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ")\n expected from byte " + std::to_string(from) + ": \"" +
         escaped(expected.substr(std::min(from, expected.size()), shown_bytes)) +
         "\"\n actual:                \"" +
         escaped(actual.substr(std::min(from, actual.size()), shown_bytes)) + "\"";
}

}  // namespace

void check_run(const dialogue::RunResult& run, const ExpectedRun& expected, std::string_view module,
               std::string_view input) {
  expect(run.signal == 0,
         "the program was ended by signal " + std::to_string(run.signal) +
             " (14: it hung until the alarm)",
         input);
  const int exit_code = expected.failure == nullptr ? 0 : 1;
  expect(run.exit_code == exit_code,
         "exit code " + std::to_string(run.exit_code) + ", expected " + std::to_string(exit_code) +
             "; standard error: \"" + escaped(run.err) + "\"",
         input);
  if (expected.failure == nullptr) {
    expect(run.err.empty(), "standard error after a normal end: \"" + escaped(run.err) + "\"",
           input);
  } else {
    expect(dialogue::is_report(run.err, *expected.failure, module),
           "standard error \"" + escaped(run.err) + "\", expected the report of " +
               std::string(expected.failure->failure_class),
           input);
  }
  expect(run.out == expected.out, "standard output: " + difference(expected.out, run.out), input);
}

}  // namespace fuzz
