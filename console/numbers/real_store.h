#pragma once

// Stores of an 80-bit real into narrower destinations, with the results of the
// x87 floating-point unit under round-to-nearest, ties to even.
//
// Example: store_comp(2.5L) == {2, false}; store_double(1e309L).overflow == true.

#include <cstdint>

namespace console {

struct DoubleStore {
  double value;
  bool overflow;  // a finite value that rounds beyond the largest double
};

struct CompStore {
  std::int64_t value;
  bool invalid;  // an infinity, a NaN, or a rounded value outside the 64-bit range
};

// Rounds to the nearest double; infinities stay infinite, tiny values become
// denormals or zero.
DoubleStore store_double(long double value) noexcept;

// Rounds to the nearest whole number, ties to even, as a 64-bit signed integer.
CompStore store_comp(long double value) noexcept;

}  // namespace console
