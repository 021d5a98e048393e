/*
 * Looks up an environment variable on first call and keeps the view.
 */
#include "kernel_switch.h"

#include <cstdlib>

namespace console {

// The view borrows getenv's storage, so the variable must not change afterwards.
std::string_view forced_kernel_name() noexcept {
  static const std::string_view name = [] {
    const char* value = std::getenv(kernel_switch);
    return value == nullptr ? std::string_view() : std::string_view(value);
  }();
  return name;
}

}  // namespace console
