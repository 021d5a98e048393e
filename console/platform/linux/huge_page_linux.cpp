// The hint for huge pages on Linux, and the pages of a large array made
// ahead of its filling.

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "huge_page.h"
#include "own_thread.h"

namespace platform {

// A large array filled element by element otherwise takes one page fault
// every 4 KiB; with huge pages the system needs one every 2 MiB. Only a hint.
void advise_huge_pages(void* start, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  madvise(start, bytes, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

namespace {

// Smaller storage is made by its filling soon enough.
constexpr std::size_t made_ahead_from = 4 * huge_page_bytes;

// The storage whose pages the thread makes. `start` and `bytes` are set
// before the thread starts and not changed while it runs (`making`).
struct PageMaking {
  char* start = nullptr;
  std::size_t bytes = 0;
  std::atomic<bool> making{false};
  std::atomic<bool> stop{false};
};
PageMaking page_making;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// A huge page at a time, so that the filling, which starts at the front too,
// finds the pages before it made, and a stop is seen soon. A refusal (a
// system without the call, memory short) ends the making: the filling makes
// the rest, or meets the shortage itself.
void* make_pages(void* /*unused*/) {
#ifdef MADV_POPULATE_WRITE
  for (std::size_t at = 0; at < page_making.bytes; at += huge_page_bytes) {
    if (page_making.stop.load(std::memory_order_relaxed)) break;
    const std::size_t bytes = std::min(huge_page_bytes, page_making.bytes - at);
    if (madvise(page_making.start + at, bytes, MADV_POPULATE_WRITE) != 0) break;
  }
#endif
  page_making.making.store(false, std::memory_order_release);
  return nullptr;
}

}  // namespace

void make_pages_ahead(void* start, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  if (bytes < made_ahead_from || page_making.making.load(std::memory_order_acquire)) return;
  page_making.start = static_cast<char*>(start);
  page_making.bytes = bytes;
  page_making.stop.store(false, std::memory_order_relaxed);
  page_making.making.store(true, std::memory_order_relaxed);
  if (!start_own_thread(make_pages, nullptr)) {
    page_making.making.store(false, std::memory_order_relaxed);
  }
#else
  (void)start;
  (void)bytes;
#endif
}

// At most one huge page's making to wait for.
void stop_making_pages(void* start) noexcept {
  if (!page_making.making.load(std::memory_order_acquire) || page_making.start != start) return;
  page_making.stop.store(true, std::memory_order_relaxed);
  while (page_making.making.load(std::memory_order_acquire)) sched_yield();
}

}  // namespace platform
