#pragma once

// The test switch that forces a kernel of the byte masks (byte_masks.h):
// CONSOLE_TEST_KERNEL=plain, sse2, avx2, avx512bw or neon. The one place the
// environment is read for it; what it gives is handed to choose_kernel(), which
// refuses a kernel this processor cannot run.
//
// Example: CONSOLE_TEST_KERNEL=sse2 gives "sse2"; unset, "".

#include <string_view>

namespace console {

constexpr const char* kernel_switch = "CONSOLE_TEST_KERNEL";

// The switch's value, read once; empty when it is not set.
std::string_view forced_kernel_name() noexcept;

}  // namespace console
