#include "real_reader.h"

namespace console {

// Placeholder until the real reader lands.
RealReading read_real(std::string_view) noexcept { return {0.0L, RealStatus::invalid}; }

}  // namespace console
