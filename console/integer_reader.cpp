#include "integer_reader.h"

namespace console {

// Placeholder until the integer reader lands.
IntegerReading read_int32(std::string_view) noexcept { return {0, false}; }
IntegerReading read_int64(std::string_view) noexcept { return {0, false}; }

}  // namespace console
