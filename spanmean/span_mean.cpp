#include "span_mean.h"

#include <algorithm>

#include "extended.h"
#include "real_store.h"

namespace spanmean {

namespace {

// Elements taken in one go: 16 KiB, well within the cache.
constexpr std::size_t block_length = 4096;

struct ValueRange {
  std::int32_t low;
  std::int32_t high;
};

// Whether any element of a run lies outside [low, high]: the question asked of
// nearly every block once the first few have been taken, cheaper than the
// block's own range.
bool has_value_outside(std::span<const std::int32_t> run, ValueRange range) noexcept {
  unsigned outside = 0;
  for (const std::int32_t value : run) {
    outside |= static_cast<unsigned>(value < range.low) | static_cast<unsigned>(value > range.high);
  }
  return outside != 0;
}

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

std::size_t first_position(std::span<const std::int32_t> elements, std::size_t from,
                           std::int32_t value) noexcept {
  return static_cast<std::size_t>(
      std::find(elements.begin() + static_cast<std::ptrdiff_t>(from), elements.end(), value) -
      elements.begin());
}

}  // namespace

// The extremes start at the ends of the range: a first block with nothing
// below INT32_MAX (all of it INT32_MAX) leaves the first minimum noted in
// block 0, where it is; the same for the maximum and INT32_MIN.
SpanScan::SpanScan(std::span<const std::int32_t> elements) noexcept : elements_(elements) {}

// Block by block, only the values first. A block whose smallest value is below
// all before it holds the first minimum, unless a later block goes lower still;
// a block that merely equals it does not count (strict comparisons, as
// element by element), so the block noted last holds the first minimum, and
// the search for it there is short. The same for the maximum. A block with no
// value outside the range so far changes nothing, and its own range is not
// needed; that is asked only after a block that changed nothing, so that
// values that keep rising or falling (every block a new extreme) are not
// read twice.
void SpanScan::take_filled(std::size_t filled) noexcept {
  while (taken_ < elements_.size() &&
         (taken_ + block_length <= filled || filled == elements_.size())) {
    const std::span<const std::int32_t> block =
        elements_.subspan(taken_, std::min(block_length, elements_.size() - taken_));
    if (last_block_changed_ || has_value_outside(block, {low_, high_})) {
      const ValueRange range = value_range(block);
      last_block_changed_ = range.low < low_ || range.high > high_;
      if (range.low < low_) {
        low_ = range.low;
        low_block_ = taken_;
      }
      if (range.high > high_) {
        high_ = range.high;
        high_block_ = taken_;
      }
    }
    taken_ += block.size();
  }
}

Extremes SpanScan::extremes() noexcept {
  take_filled(elements_.size());
  return {first_position(elements_, low_block_, low_),
          first_position(elements_, high_block_, high_)};
}

double SpanScan::mean() noexcept {
  const Extremes extremes = this->extremes();
  const std::size_t low = std::min(extremes.min_position, extremes.max_position);
  const std::size_t high = std::max(extremes.min_position, extremes.max_position);

  // A 64-bit sum cannot wrap: at most 2^29 - 1 elements of magnitude at most
  // 2^31 stay below 2^60. A 32-bit accumulator would wrap for as few as two
  // large elements (2000000000 + 2000000000) and print a mean of the wrong sign.
  std::int64_t sum = 0;
  for (std::size_t i = low; i <= high; ++i) sum += elements_[i];

  // The quotient is rounded once to an extended real, then stored to double.
  const console::Extended quotient = console::divide(sum, high - low + 1);
  return console::store_double(quotient).value;
}

Extremes find_extremes(std::span<const std::int32_t> elements) noexcept {
  return SpanScan(elements).extremes();
}

double span_mean(std::span<const std::int32_t> elements) noexcept {
  return SpanScan(elements).mean();
}

}  // namespace spanmean
