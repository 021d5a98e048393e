#pragma once

// The one check of the programs' failure report, for the dialogue tests and
// the dialogue fuzz targets alike, and the programs' text as a console gets
// it: CP866 bytes, each line ended by CR LF.
//
// A report is exactly
//   "Exception <class> in module <module> at <8 upper-case hex digits>." CR LF
//   "<message>." CR LF CR LF
//
//   dialogue::is_report(run.err, dialogue::range_error, "spanmean");
//   dialogue::line(prompt_count)  // the prompt's CP866 bytes and CR LF

#include <optional>
#include <string>
#include <string_view>

namespace dialogue {

struct Report {
  std::string_view failure_class;
  std::string_view message;
};

inline constexpr Report invalid_input{"EInOutError", "Invalid numeric input"};
inline constexpr Report overflow{"EOverflow", "Floating point overflow"};
inline constexpr Report invalid_op{"EInvalidOp", "Invalid floating point operation"};
inline constexpr Report range_error{"ERangeError", "Range check error"};
inline constexpr Report out_of_memory{"EOutOfMemory", "Out of memory"};

struct ReportParts {
  std::string failure_class;
  std::string module;
  std::string address;  // the eight hexadecimal digits
  std::string message;  // without its full stop
};

// The parts of `err` when it is exactly one report; nothing otherwise.
std::optional<ReportParts> parse_report(std::string_view err);

// True when `err` is exactly one report of `report` from `module`.
bool is_report(std::string_view err, const Report& report, std::string_view module);

// The eight hexadecimal digits of the report's address, or "" when `err` is
// not exactly one report.
std::string report_address(std::string_view err);

// A text with Russian letters as written: its CP866 copy; as a line, with CR LF.
std::string console_text(std::string_view windows_1251_text);
std::string line(std::string_view windows_1251_text);

}  // namespace dialogue
