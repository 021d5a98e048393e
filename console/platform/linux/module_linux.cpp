// The running module on Linux: the file name of the running program, and
// the start of its image, from which the failure report's code address counts.
// /proc/self/exe, the path the program was started by (the auxiliary
// vector's AT_EXECFN) and the map of its memory each name it at some edge
// where the others do not; running_program_path() says in which order.

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cp866_utf8.h"
#include "descriptor_io.h"
#include "followed_links.h"
#include "platform.h"

namespace platform {

// The start of the program's own image: its ELF header, where the linker
// puts this symbol. The addresses reported are always in the program's code.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));  // NOLINT

namespace {

bool same_file(const struct stat& one, const struct stat& other) noexcept {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The system adds " (deleted)" to the program's path once the file is
// deleted or replaced while the program runs.
constexpr std::string_view deleted_mark = " (deleted)";

// The path /proc/self/exe links to, or "" without /proc or for a path longer
// than a link carries (4095 bytes). A deletion mark is dropped unless the
// name, as it is, is the running program's file (one really named so).
std::string linked_program_path() {
  std::string path = link_text("/proc/self/exe");
  if (path.ends_with(deleted_mark)) {
    struct stat running {};
    struct stat named {};
    const bool really_named = stat("/proc/self/exe", &running) == 0 &&
                              stat(path.c_str(), &named) == 0 && same_file(running, named);
    if (!really_named) path.resize(path.size() - deleted_mark.size());
  }
  return path;
}

// The path the program was started under (the file named to execve, kept by
// the system for the program as AT_EXECFN), with the symbolic links of its
// last part followed as the system followed them: the name of the file
// itself, not of a link to it. Neither /proc nor a file descriptor is needed;
// the path is shorter than 4096 bytes, or execve would not have taken it. A
// relative path counts from the folder the program started in, which the
// programs never leave.
std::string started_program_path() {
  const auto* const started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // NOLINT
  if (started == nullptr) return {};
  return last_part_followed(started);
}

// True when `path` names the running program's file, or when there is no
// /proc to tell.
bool names_running_program(const std::string& path) {
  struct stat running {};
  if (stat("/proc/self/exe", &running) != 0) return true;
  struct stat named {};
  return stat(path.c_str(), &named) == 0 && same_file(running, named);
}

// The path on the line of the program's image in /proc/self/maps, or "" when
// it cannot be read. The map gives a path of any length, but writes a line
// feed in a name as the four characters "\012" and marks a deleted file as
// /proc/self/exe does; both are undone here, though a name may hold either
// text of its own. Used only when the started path no longer names the
// running file: most likely it was deleted or replaced, so the mark is taken
// as the system's.
std::string mapped_program_path() {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const IoResult got = read_descriptor(maps, buffer, sizeof buffer);
    if (got.error != 0 || got.count == 0) break;
    text.append(buffer, got.count);
  }
  close(maps);
  // "start-end perms offset device inode   /path": the path is the line's first '/'.
  const auto image = reinterpret_cast<std::uintptr_t>(__ehdr_start);
  std::string path;
  for (std::size_t line = 0; line < text.size() && path.empty();) {
    const std::size_t end = std::min(text.find('\n', line), text.size());
    char* after_start = nullptr;
    const auto start =
        static_cast<std::uintptr_t>(std::strtoull(text.c_str() + line, &after_start, 16));
    const auto stop = *after_start == '-'
                          ? static_cast<std::uintptr_t>(std::strtoull(after_start + 1, nullptr, 16))
                          : 0;
    const std::size_t slash = text.find('/', line);
    if (start <= image && image < stop && slash < end) path = text.substr(slash, end - slash);
    line = end + 1;
  }
  if (path.ends_with(deleted_mark)) path.resize(path.size() - deleted_mark.size());
  constexpr std::string_view escaped_line_feed = "\\012";
  for (std::size_t at = path.find(escaped_line_feed); at != std::string::npos;
       at = path.find(escaped_line_feed, at + 1)) {
    path.replace(at, escaped_line_feed.size(), 1, '\n');
  }
  return path;
}

// The whole path of the running program's file, or "" when the system does
// not say: /proc/self/exe when it names it; else the path the program was
// started under, when that is the running file or there is no /proc to ask;
// else the map of the program's memory; else the started path all the same,
// the name the file had.
std::string running_program_path() {
  std::string linked = linked_program_path();
  if (!linked.empty()) return linked;
  std::string started = started_program_path();
  if (!started.empty() && names_running_program(started)) return started;
  std::string mapped = mapped_program_path();
  return mapped.empty() ? started : mapped;
}

}  // namespace

// A Linux file name is UTF-8: each character becomes its CP866 byte.
std::string module_file_name() {
  const std::string full = running_program_path();
  if (full.empty()) return "unknown";
  std::string name = full.substr(full.find_last_of('/') + 1);
  name.resize(static_cast<std::size_t>(cp866::from_utf8(name.data(), name.size(), name.data()) -
                                       name.data()));
  return name;
}

std::uint32_t code_offset(const void* address) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(__ehdr_start));
}

}  // namespace platform
