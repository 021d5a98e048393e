#pragma once

// The span statistics: the first minimum and the first maximum of the array,
// and the arithmetic mean of the elements between them, both ends included.
//
//   {9, 1, 5, 1}: max at 0, min at 1 (the first of the equal minima),
//                 span 0..1, mean (9 + 1) / 2 = 5.0
//   {3, 8, 2}:    max at 1, min at 2, span 1..2, mean 5.0
//   {2000000000, 2000000000, -5}: span 0..2, mean 3999999995 / 3 = 1333333331.666...

#include <cstdint>
#include <span>

namespace spanmean {

struct Extremes {
  std::size_t min_position;  // lowest index holding the smallest value
  std::size_t max_position;  // lowest index holding the largest value
};

// Needs at least one element.
Extremes find_extremes(std::span<const std::int32_t> elements) noexcept;

// The mean of elements[low..high] with low/high the two extremes' positions in
// ascending order: the sum is exact, the quotient rounded to the nearest 80-bit
// extended real and that to the nearest double. Needs at least one element.
double span_mean(std::span<const std::int32_t> elements) noexcept;

}  // namespace spanmean
