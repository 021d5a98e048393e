// The running module in the POSIX-only build (macOS, the BSDs; Linux for its
// test leg): the file name of the running program, and on macOS the start of
// its image, from which the failure report's code address counts (the ELF
// systems' is posix/elf_code_offset.cpp).
//
// The system's own call names the running program where there is one, each
// behind its own #if: macOS's _NSGetExecutablePath, FreeBSD's and NetBSD's
// sysctl KERN_PROC_PATHNAME. Elsewhere (OpenBSD, Linux) it is the path the
// program was started by, its argv[0], kept before main runs and resolved by
// realpath: symbolic links followed, as the system followed them to start the
// file. A program found through PATH (no '/' in argv[0]) keeps the name it was
// started by.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#include <mach-o/ldsyms.h>
#endif
#if defined(__FreeBSD__) || defined(__NetBSD__)
#include <sys/sysctl.h>
#include <sys/types.h>
#endif

#include "compiler_marks.h"
#include "followed_links.h"
#include "module_name.h"
#include "platform.h"

namespace platform {
namespace {

const char* started_path = nullptr;

// Run before main with the program's arguments: the C libraries of the ELF
// systems (glibc, the BSDs' start-up code) and macOS's dyld pass them to each
// initialiser.
BEFORE_MAIN void keep_started_path(int argc, char** argv, char** /*environment*/) {
  if (argc > 0 && argv != nullptr) started_path = argv[0];
}

// The path the system's own call gives, or "".
std::string system_program_path() {
#if defined(__APPLE__)
  // The path the program was started by; the size it needs, when longer.
  std::uint32_t size = PATH_MAX;
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) {
    path.assign(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0) return {};
  }
  path.resize(path.find('\0'));
  return path;
#elif defined(__FreeBSD__) || defined(__NetBSD__)
#if defined(__FreeBSD__)
  const int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
#else
  const int name[] = {CTL_KERN, KERN_PROC_ARGS, -1, KERN_PROC_PATHNAME};
#endif
  std::string path(PATH_MAX, '\0');
  std::size_t size = path.size();
  if (sysctl(name, 4, path.data(), &size, nullptr, 0) != 0 || size == 0) return {};
  path.resize(path.find('\0'));
  return path;
#else
  return {};
#endif
}

// The path with its symbolic links resolved by realpath; where that fails (a
// path longer than PATH_MAX, a file deleted since), with the links of its last
// part followed, which is all the name needs. A bare name (found through PATH)
// stays as it is.
std::string resolved(const std::string& path) {
  if (path.find('/') == std::string::npos) return path;
  if (char* const resolved_path = realpath(path.c_str(), nullptr)) {
    std::string whole = resolved_path;
    std::free(resolved_path);
    return whole;
  }
  return last_part_followed(path);
}

}  // namespace

// A file name of these systems is UTF-8.
std::string module_file_name() {
  std::string full = system_program_path();
  if (full.empty() && started_path != nullptr) full = started_path;
  if (!full.empty()) full = resolved(full);
  return module_name::from_utf8_path(full);
}

#if defined(__APPLE__)
// The start of the program's own image: its Mach-O header. (The ELF systems'
// code_offset() is posix/elf_code_offset.cpp.)
std::uint32_t code_offset(const void* address) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(&_mh_execute_header));
}
#endif

}  // namespace platform
