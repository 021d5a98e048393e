// The running module in the POSIX-only build (macOS, the BSDs; Linux for its
// test leg): the file name of the running program. The system's own call names
// it where there is one (program_path.h: macos/, bsd/); elsewhere (OpenBSD,
// Linux) it is the path the program was started by, its argv[0], kept before
// main runs. Either is resolved by realpath: symbolic links followed, as the
// system followed them to start the file. A program found through PATH (no
// '/' in argv[0]) keeps the name it was started by.

#include <cstdlib>
#include <string>

#include "compiler_marks.h"
#include "followed_links.h"
#include "module_name.h"
#include "platform.h"
#include "program_path.h"

namespace platform {
namespace {

const char* started_path = nullptr;

// Run before main with the program's arguments: the C libraries of the ELF
// systems (glibc, the BSDs' start-up code) and macOS's dyld pass them to each
// initialiser.
BEFORE_MAIN void keep_started_path(int argc, char** argv, char** /*environment*/) {
  if (argc > 0 && argv != nullptr) started_path = argv[0];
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

}  // namespace platform
