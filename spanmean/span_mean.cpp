#include "span_mean.h"

#include <algorithm>

namespace spanmean {

Extremes find_extremes(std::span<const std::int32_t> elements) noexcept {
  std::int32_t min_value = elements[0];
  std::int32_t max_value = elements[0];
  Extremes extremes{0, 0};
  // Strict comparisons: a later equal value never moves a position, so the
  // first of equal minima (and of equal maxima) is the one kept.
  for (std::size_t i = 1; i < elements.size(); ++i) {
    if (elements[i] < min_value) {
      min_value = elements[i];
      extremes.min_position = i;
    }
    if (elements[i] > max_value) {
      max_value = elements[i];
      extremes.max_position = i;
    }
  }
  return extremes;
}

double span_mean(std::span<const std::int32_t> elements) noexcept {
  const Extremes extremes = find_extremes(elements);
  const std::size_t low = std::min(extremes.min_position, extremes.max_position);
  const std::size_t high = std::max(extremes.min_position, extremes.max_position);

  // A 64-bit sum cannot wrap: at most 2^29 - 1 elements of magnitude at most
  // 2^31 stay below 2^60. A 32-bit accumulator would wrap for as few as two
  // large elements (2000000000 + 2000000000) and print a mean of the wrong sign.
  std::int64_t sum = 0;
  for (std::size_t i = low; i <= high; ++i) sum += elements[i];

  // Both operands are whole numbers below 2^64 in magnitude, so each converts
  // to the 64-bit significand of an extended real exactly; the one rounding of
  // the division is that of the extended format, then the store to double.
  const auto length = static_cast<long double>(high - low + 1);
  const long double quotient = static_cast<long double>(sum) / length;
  return static_cast<double>(quotient);
}

}  // namespace spanmean
