#pragma once

// What a whole dialogue should have given, and the check of a run of a built
// program against it, for the dialogue fuzz targets: exit code 0 with nothing
// on standard error, or exit code 1 with exactly one failure report of the
// expected class (report_check.h); standard output byte for byte; no signal,
// no hang.
//
//   fuzz::check_run(run, {expected_out, &dialogue::invalid_input}, "numtour", input);

#include <string>
#include <string_view>

#include "program_runner.h"
#include "report_check.h"

namespace fuzz {

struct ExpectedRun {
  std::string out;
  const dialogue::Report* failure = nullptr;  // null: a normal end
};

void check_run(const dialogue::RunResult& run, const ExpectedRun& expected, std::string_view module,
               std::string_view input);

}  // namespace fuzz
