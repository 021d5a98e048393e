// The running program's path on FreeBSD and NetBSD: sysctl
// KERN_PROC_PATHNAME, whose name differs between the two.

#include <sys/sysctl.h>
#include <sys/types.h>

#include <climits>
#include <cstddef>
#include <string>

#include "program_path.h"

namespace platform {

std::string system_program_path() {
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
}

}  // namespace platform
