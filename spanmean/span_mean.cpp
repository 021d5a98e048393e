#include "span_mean.h"

#include <algorithm>

#include "extended.h"
#include "real_store.h"

namespace spanmean {

namespace {

struct ValueRange {
  std::int32_t low;
  std::int32_t high;
};

// The smallest and the largest value of a run of elements, and nothing about
// where they are: a loop the compiler can take several elements at a time.
ValueRange value_range(std::span<const std::int32_t> run) noexcept {
  ValueRange range{run[0], run[0]};
  for (const std::int32_t value : run) {
    range.low = std::min(range.low, value);
    range.high = std::max(range.high, value);
  }
  return range;
}

// Elements whose values are taken in one go: 16 KiB, well within the cache.
constexpr std::size_t block_length = 4096;

std::size_t first_position(std::span<const std::int32_t> elements, std::size_t from,
                           std::int32_t value) noexcept {
  return static_cast<std::size_t>(
      std::find(elements.begin() + static_cast<std::ptrdiff_t>(from), elements.end(), value) -
      elements.begin());
}

}  // namespace

// Block by block, only the values first. A block whose smallest value is below
// all before it holds the first minimum, unless a later block goes lower still;
// a block that merely equals it does not count (strict comparisons, as
// element by element), so the block noted last holds the first minimum, and
// the search for it there is short. The same for the maximum.
Extremes find_extremes(std::span<const std::int32_t> elements) noexcept {
  ValueRange extremes{elements[0], elements[0]};
  std::size_t min_block = 0;
  std::size_t max_block = 0;
  for (std::size_t start = 0; start < elements.size(); start += block_length) {
    const ValueRange block =
        value_range(elements.subspan(start, std::min(block_length, elements.size() - start)));
    if (block.low < extremes.low) {
      extremes.low = block.low;
      min_block = start;
    }
    if (block.high > extremes.high) {
      extremes.high = block.high;
      max_block = start;
    }
  }
  return {first_position(elements, min_block, extremes.low),
          first_position(elements, max_block, extremes.high)};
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

  // The quotient is rounded once to an extended real, then stored to double.
  const console::Extended quotient = console::divide(sum, high - low + 1);
  return console::store_double(quotient).value;
}

}  // namespace spanmean
