#pragma once

// tdar: the program's one array, 32-bit signed integers indexed from 0. It is
// made once by size_array() and lives until the program ends (the program ends
// through an exit that does not return, so the storage is never given back).
//
//   const ArraySizing sizing = size_array(3, con);   // status ok, {0, 0, 0}
//   size_array(-1, con).status == SizingStatus::range_error
//   size_array(536870912, con).status == SizingStatus::range_error

#include <cstdint>
#include <span>

#include "console.h"

namespace spanmean {

using tdar = std::span<std::int32_t>;

// The largest element count whose byte size (count x 4) fits a signed 32-bit size.
constexpr std::int32_t max_element_count = (std::int32_t{1} << 29) - 1;  // 536870911

enum class SizingStatus { ok, range_error, out_of_memory };

struct ArraySizing {
  SizingStatus status;
  tdar array;  // exactly `count` zero elements when status is ok
};

// A count of 0 gives an empty array and takes no storage; a negative count or
// one above max_element_count is a range error; storage the system refuses is
// out_of_memory. The storage comes through the console (Console::allocate_zeroed()).
ArraySizing size_array(std::int32_t count, console::Console& con) noexcept;

}  // namespace spanmean
