/*
 * Takes a program's standard error text apart into the parts of a failure report, and builds the
 * console text that tests compare with. parse_report does all the matching, and both is_report and
 * report_address go through it, so a text it rejects matches no report and gives an empty address.
 * The two text helpers do not depend on the parser.
 */
#include "report_check.h"

#include <algorithm>

#include "convertor.h"

namespace dialogue {
namespace {

constexpr std::string_view opening = "Exception ";
constexpr std::string_view module_part = " in module ";
constexpr std::string_view address_part = " at ";
constexpr std::size_t address_digits = 8;
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view closing = ".\r\n\r\n";

bool is_address_digit(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); }

}  // namespace

std::optional<ReportParts> parse_report(std::string_view err) {
  // First line: up to the first CR LF; second line: the message, then the
  // closing full stop and the empty line.
  const std::size_t first_end = err.find(line_end);
  // The size test rules out a text whose first CR LF belongs to the closing itself. In "Exception
  // x.\r\n\r\n" it stands 4 from the end, and 4 is less than the 2 + 5 needed, so the message
  // length below cannot wrap around.
  if (!err.starts_with(opening) || !err.ends_with(closing) || first_end == std::string_view::npos ||
      first_end + line_end.size() + closing.size() > err.size()) {
    return std::nullopt;
  }
  const std::string_view first = err.substr(0, first_end);
  const std::string_view message = err.substr(
      first_end + line_end.size(), err.size() - closing.size() - first_end - line_end.size());
  if (message.find(line_end) != std::string_view::npos) return std::nullopt;

  // "Exception <class> in module <module> at <address>."
  const std::size_t tail_size = address_part.size() + address_digits + 1;
  // The tail is 4 + 8 + 1 = 13 characters, cut from the end, so an " at " inside the module name
  // does no harm.
  if (first.size() < opening.size() + module_part.size() + tail_size || !first.ends_with('.')) {
    return std::nullopt;
  }
  const std::string_view tail = first.substr(first.size() - tail_size);
  const std::string_view address = tail.substr(address_part.size(), address_digits);
  if (!tail.starts_with(address_part) ||
      !std::all_of(address.begin(), address.end(), is_address_digit)) {
    return std::nullopt;
  }
  const std::string_view head =
      first.substr(opening.size(), first.size() - tail_size - opening.size());
  // The first " in module " ends the class, which must be nonempty and free of spaces; the module
  // name is taken as it comes, even empty.
  const std::size_t class_end = head.find(module_part);
  if (class_end == std::string_view::npos || class_end == 0 ||
      head.substr(0, class_end).find(' ') != std::string_view::npos) {
    return std::nullopt;
  }
  return ReportParts{std::string(head.substr(0, class_end)),
                     std::string(head.substr(class_end + module_part.size())), std::string(address),
                     std::string(message)};
}

bool is_report(std::string_view err, const Report& report, std::string_view module) {
  const std::optional<ReportParts> parts = parse_report(err);
  return parts && parts->failure_class == report.failure_class && parts->module == module &&
         parts->message == report.message;
}

std::string report_address(std::string_view err) {
  const std::optional<ReportParts> parts = parse_report(err);
  return parts ? parts->address : std::string();
}

std::string console_text(std::string_view windows_1251_text) {
  return convertor::cyr_to_oem(std::string(windows_1251_text));
}

std::string line(std::string_view windows_1251_text) {
  return console_text(windows_1251_text) + "\r\n";
}

}  // namespace dialogue
