#pragma once

// What a whole dialogue should have given, and the check of a run of a built
// program against it, for the dialogue fuzz targets: exit code 0 with nothing
// on standard error, or exit code 1 with exactly one failure report of the
// expected class; standard output byte for byte; no signal, no hang.
//
//   fuzz::check_run(run, {expected_out, &fuzz::invalid_input}, "numtour", input);

#include <string>
#include <string_view>

#include "program_runner.h"

namespace fuzz {

struct Report {
  std::string_view failure_class;
  std::string_view message;
};

inline constexpr Report invalid_input{"EInOutError", "Invalid numeric input"};
inline constexpr Report overflow{"EOverflow", "Floating point overflow"};
inline constexpr Report invalid_op{"EInvalidOp", "Invalid floating point operation"};
inline constexpr Report range_error{"ERangeError", "Range check error"};
inline constexpr Report out_of_memory{"EOutOfMemory", "Out of memory"};

// True when `err` is exactly one report of `report` from `module`:
// "Exception <class> in module <module> at <8 hex digits>." CR LF "<message>." CR LF CR LF
bool is_report(std::string_view err, const Report& report, std::string_view module);

// True when `err` is exactly one report of any of the classes above.
bool is_any_report(std::string_view err, std::string_view module);

struct ExpectedRun {
  std::string out;
  const Report* failure = nullptr;  // null: a normal end
};

void check_run(const dialogue::RunResult& run, const ExpectedRun& expected, std::string_view module,
               std::string_view input);

// A text with Russian letters as written: its CP866 copy; as a line, with CR LF.
std::string converted(std::string_view windows_1251_text);
std::string converted_line(std::string_view windows_1251_text);

}  // namespace fuzz
