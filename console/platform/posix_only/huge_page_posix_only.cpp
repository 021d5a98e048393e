// No hint for huge pages in the POSIX-only build: macOS has none, FreeBSD
// promotes aligned 2 MiB runs to superpages by itself, the others ignore it.
// The storage is aligned all the same (huge_page.h). Nor a call that makes
// pages without writing them: the filling makes them.

#include "huge_page.h"

namespace platform {

void advise_huge_pages(void* /*start*/, std::size_t /*bytes*/) noexcept {}
void make_pages_ahead(void* /*start*/, std::size_t /*bytes*/) noexcept {}
void stop_making_pages(void* /*start*/) noexcept {}

}  // namespace platform
