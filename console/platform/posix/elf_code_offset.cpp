// The offset of a code address in the program's image on the ELF systems
// (Linux, the BSDs; not macOS, whose image is Mach-O).

#include <cstdint>

#include "elf_image.h"
#include "platform.h"

namespace platform {

std::uint32_t code_offset(const void* address) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(__ehdr_start));
}

}  // namespace platform
