#include "tdar.h"

#include "console.h"

namespace spanmean {

ArraySizing size_array(std::int32_t count, console::Console& con) noexcept {
  if (count < 0 || count > max_element_count) return {SizingStatus::range_error, {}};
  if (count == 0) return {SizingStatus::ok, {}};
  // Straight from the system rather than new + fill: the storage comes already
  // zeroed, with no pass of our own over it. Through the console, whose input
  // gives up storage of its own before the array is refused.
  void* storage = con.allocate_zeroed(static_cast<std::size_t>(count) * sizeof(std::int32_t));
  if (storage == nullptr) return {SizingStatus::out_of_memory, {}};
  return {SizingStatus::ok,
          tdar(static_cast<std::int32_t*>(storage), static_cast<std::size_t>(count))};
}

}  // namespace spanmean
