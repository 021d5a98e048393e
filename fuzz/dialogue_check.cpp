/*
 * Holds a finished run against its expected result, going from how the process ended to what it
 * wrote: signal, exit code, standard error, standard output. Each comparison is handed to expect
 * with a message and the fuzz input.
 */
#include "dialogue_check.h"

#include "oracle_check.h"
#include "output_text.h"

namespace fuzz {

void check_run(const dialogue::RunResult& run, const ExpectedRun& expected, std::string_view module,
               std::string_view input) {
  expect(run.signal == 0,
         "the program was ended by signal " + std::to_string(run.signal) +
             " (14: it hung until the alarm)",
         input);
  const int exit_code = expected.failure == nullptr ? 0 : 1;
  // Standard error is quoted in the message, since a report there can tell why the code differs.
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
  // The message is an ordinary argument, so output_difference is also called when both texts are
  // equal.
  expect(run.out == expected.out,
         "standard output: " + dialogue::output_difference(run.out, expected.out), input);
}

}  // namespace fuzz
