#include "integer_writer.h"

namespace console {

// Placeholder until the integer writer lands.
NumberText integer_form(std::int64_t) noexcept { return {}; }

}  // namespace console
