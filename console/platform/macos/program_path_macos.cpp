// The running program on macOS: its path from _NSGetExecutablePath, and the
// start of its image, its Mach-O header, from which the failure report's code
// address counts (the ELF systems' is posix/elf_code_offset.cpp).

#include <mach-o/dyld.h>
#include <mach-o/ldsyms.h>

#include <climits>
#include <cstdint>
#include <string>

#include "platform.h"
#include "program_path.h"

namespace platform {

// The path the program was started by; asked again with the size it needs,
// when longer.
std::string system_program_path() {
  std::uint32_t size = PATH_MAX;
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) {
    path.assign(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0) return {};
  }
  path.resize(path.find('\0'));
  return path;
}

std::uint32_t code_offset(const void* address) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(&_mh_execute_header));
}

}  // namespace platform
