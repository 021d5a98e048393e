#pragma once

// Stores of an 80-bit real into narrower destinations, rounded to nearest,
// ties to even, with the results and the faults of the x87 floating-point
// unit's stores in that rounding mode.
//
// Example: store_comp(Extended::from_double(2.5)) == {2, false}
//          store_double(read_real("1e309").value).overflow == true

#include <cstdint>

#include "extended.h"

namespace console {

struct DoubleStore {
  double value;
  bool overflow;  // a finite value that rounds beyond the largest double
};

struct CompStore {
  std::int64_t value;  // 0 when invalid
  bool invalid;        // an infinity, a NaN, or a rounded value outside the 64-bit range
};

// Rounds to the nearest double; infinities stay infinite, tiny values become
// denormals or zero. A NaN keeps its sign and the top of its payload, made
// quiet; a pattern arithmetic never makes (classify() gives not_a_number with
// J clear) gives the x87's default NaN, negative with only the quiet bit.
DoubleStore store_double(const Extended& value) noexcept;

// Rounds to the nearest whole number, ties to even, as a 64-bit signed integer.
CompStore store_comp(const Extended& value) noexcept;

}  // namespace console
