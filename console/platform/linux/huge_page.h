#pragma once

// The size of a huge page on x86-64, and on aarch64 with 4 KiB pages (a kernel
// with 16 KiB or 64 KiB pages has larger ones, and storage aligned to this
// size then only helps less). allocate_zeroed() aligns storage of at least
// this size to it and asks for huge pages.

#include <cstddef>

namespace platform {

inline constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

}  // namespace platform
