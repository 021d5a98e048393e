#include "real_writer.h"

namespace console {

// Placeholder until the real writers land.
NumberText exponent_layout(long double, int) noexcept { return {}; }
NumberText default_real_form(long double) noexcept { return {}; }
NumberText fixed_real_form(long double, int, int) noexcept { return {}; }

}  // namespace console
