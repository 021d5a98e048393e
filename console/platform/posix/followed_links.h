#pragma once

// The symbolic links of a path's last part followed, as the system follows
// them to start a program: the name of the file itself, not of a link to it.
// With readlink and lstat alone (POSIX), and at any length of the folders
// before it, where realpath stops at PATH_MAX. Shared by the Linux adapter
// and the POSIX-only build's (linux/module_linux.cpp, posix_only/module_posix_only.cpp).
//
//   last_part_followed("./link") == "./numtour"   (link -> numtour)

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace platform {

// The whole text of a symbolic link, or "" when it cannot be read.
inline std::string link_text(const char* link) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t length = readlink(link, text.data(), text.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// `path` with the links of its last part followed; a relative link counts
// from the link's own folder.
inline std::string last_part_followed(std::string path) {
  // The system's own limit of links followed for one path (Linux's; the BSDs
  // and macOS allow 32).
  constexpr int most_links = 40;
  for (int link = 0; link < most_links; ++link) {
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) break;
    const std::string target = link_text(path.c_str());
    if (target.empty()) break;
    if (target.front() == '/') path.clear();
    path.erase(path.find_last_of('/') + 1);
    path += target;
  }
  return path;
}

}  // namespace platform
