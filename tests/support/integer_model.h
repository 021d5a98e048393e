#pragma once

// An independent reading of an integer token, with 128-bit arithmetic, for the
// integer reader's unit tests and the fuzz oracles: the value the console's
// integer reader must give, or invalid.
//
// Example: model_integer("-$1", 32) == {true, -1}; model_integer("2147483648", 32).valid == false

#include <cstdint>
#include <string_view>

namespace exact {

struct IntegerModel {
  bool valid;
  std::int64_t value;  // 0 when not valid
};

// `bits` is 32 or 64.
IntegerModel model_integer(std::string_view token, int bits);

}  // namespace exact
