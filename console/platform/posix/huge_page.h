#pragma once

// The size of a huge page on x86-64, riscv64, and aarch64 with 4 KiB pages (a
// system with 16 KiB or 64 KiB pages has larger ones, and storage aligned to
// this size then only helps less; s390x's are 1 MiB). allocate_zeroed() aligns
// storage of at least this size to it and asks for huge pages.

#include <cstddef>

namespace platform {

inline constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

// Asks the system to back the storage with huge pages where it can: Linux's
// madvise(MADV_HUGEPAGE) (huge_page_linux.cpp); nothing in the POSIX-only
// build (posix_only/), whose systems have no such hint or promote aligned runs by
// themselves.
void advise_huge_pages(void* start, std::size_t bytes) noexcept;

// Makes the pages of large storage (a few huge pages or more) on a thread of
// their own, in order from its start, ahead of the program that fills it:
// Linux's madvise(MADV_POPULATE_WRITE), which makes each page as a write
// would but writes nothing, so the filling may overtake it anywhere. Where
// the machine's host takes back memory that stood free a while (a virtual
// machine's balloon), each huge page then costs about a millisecond to make;
// made beside the filling, that cost overlaps the reading instead of adding
// to it (10^7 elements read after the machine stood idle: a third less wall
// time). Nothing in the POSIX-only build, on a system without the call, or
// when the thread is refused. One storage at a time.
void make_pages_ahead(void* start, std::size_t bytes) noexcept;

// Stops the making of that storage's pages, before it is given back.
void stop_making_pages(void* start) noexcept;

}  // namespace platform
