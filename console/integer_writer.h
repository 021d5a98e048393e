#pragma once

// The integer form: "-" for a negative value, then the decimal digits of the
// magnitude without leading zeros; zero is "0". No "+", no blanks.
// Example: integer_form(-9223372036854775807 - 1).view() == "-9223372036854775808"

#include <cstdint>

#include "number_text.h"

namespace console {

NumberText integer_form(std::int64_t value) noexcept;

}  // namespace console
