#include "real_store.h"

#include <cmath>

namespace console {

DoubleStore store_double(long double value) noexcept {
  const auto rounded = static_cast<double>(value);
  return {rounded, std::isfinite(value) && !std::isfinite(rounded)};
}

CompStore store_comp(long double value) noexcept {
  // Both limits are powers of two and so exact in the extended format: every
  // rounded value in [-2^63, 2^63) fits the destination.
  constexpr long double two_to_63 = 9223372036854775808.0L;
  if (!std::isfinite(value)) return {0, true};
  // The unit's own rounding to a whole number, under the control word's round
  // to nearest: one instruction, not a call into the mathematics library. The
  // inexact flag it may raise is masked and never read.
  const long double rounded = std::rint(value);
  if (rounded < -two_to_63 || rounded >= two_to_63) return {0, true};
  return {static_cast<std::int64_t>(rounded), false};
}

}  // namespace console
