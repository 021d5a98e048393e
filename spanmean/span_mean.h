#pragma once

// The span statistics: the first minimum and the first maximum of the array,
// and the arithmetic mean of the elements between them, both ends included.
//
//   {9, 1, 5, 1}: max at 0, min at 1 (the first of the equal minima),
//                 span 0..1, mean (9 + 1) / 2 = 5.0
//   {3, 8, 2}:    max at 1, min at 2, span 1..2, mean 5.0
//   {2000000000, 2000000000, -5}: span 0..2, mean 3999999995 / 3 = 1333333331.666...

#include <cstdint>
#include <limits>
#include <span>

namespace spanmean {

struct Extremes {
  std::size_t min_position;  // lowest index holding the smallest value
  std::size_t max_position;  // lowest index holding the largest value
};

// The statistics gathered while the array is filled: the elements are taken
// in index order, a block at a time, each block as soon as all of it is
// filled, so that it is read while it is still in the cache.
//
//   SpanScan scan(a);
//   ... a[0..i) filled ...  scan.take_filled(i);
//   ... the rest filled ...  const double mean = scan.mean();
//
// The array must not change below the last count given to take_filled().
class SpanScan {
 public:
  explicit SpanScan(std::span<const std::int32_t> elements) noexcept;

  // Elements [0, filled) hold their final values; takes the whole blocks among them.
  void take_filled(std::size_t filled) noexcept;

  // Both take the rest of the array first, and need at least one element.
  Extremes extremes() noexcept;
  // The mean of elements[low..high], low and high the two extremes' positions
  // in ascending order: the sum is exact, the quotient rounded to the nearest
  // 80-bit extended real and that to the nearest double.
  double mean() noexcept;

 private:
  std::span<const std::int32_t> elements_;
  std::size_t taken_ = 0;  // the elements taken so far, whole blocks until the end
  std::int32_t low_ = std::numeric_limits<std::int32_t>::max();   // the smallest value taken
  std::int32_t high_ = std::numeric_limits<std::int32_t>::min();  // the largest
  std::size_t low_block_ = 0;       // the block where the smallest value was met first
  std::size_t high_block_ = 0;      // and the largest
  bool last_block_changed_ = true;  // whether the last block taken held a new extreme
};

// The same, for an array already filled. Both need at least one element.
Extremes find_extremes(std::span<const std::int32_t> elements) noexcept;
double span_mean(std::span<const std::int32_t> elements) noexcept;

}  // namespace spanmean
