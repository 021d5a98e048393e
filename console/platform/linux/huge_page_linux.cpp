// The hint for huge pages on Linux.

#include <sys/mman.h>

#include "huge_page.h"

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

}  // namespace platform
