#pragma once

// The running module's name as the failure report shows it, from what the
// systems tell: a path in UTF-8 (the POSIX systems) or in UTF-16 (Windows),
// and on Linux, where no other answer holds, the text of /proc/self/maps.
// Text alone: the adapters ask the system and hand the answers in.
//
//   from_utf8_path("/usr/bin/numtour") == "numtour"
//   from_utf16_path(u"C:\\bin\\spanmean.exe") == "spanmean.exe"
//   mapped_path("5000-6000 r-xp 0 08:01 7 /bin/a\\012b (deleted)\n", 0x5000) == "/bin/a\nb"

#include <cstdint>
#include <string>
#include <string_view>

namespace module_name {

// The name's bytes when the system names no module.
constexpr std::string_view unknown = "unknown";

// The last part of a path whose folders end in '/', each UTF-8 character as
// its CP866 byte ('?' for one the code page lacks); `unknown` for "".
std::string from_utf8_path(std::string_view path);

// The last part of a path whose folders end in '\', each UTF-16 character as
// its CP866 byte ('?' for one the code page lacks); `unknown` for u"".
std::string from_utf16_path(std::u16string_view path);

// The path on the first line of a /proc/self/maps text ("start-end perms
// offset device inode   /path", addresses in hexadecimal) whose range holds
// `address`, or "" when none does. The path is the line's text from its first
// '/'. The map writes a line feed in a name as the four characters "\012" and
// marks a deleted file with " (deleted)": both are undone, though a name may
// hold either text of its own.
std::string mapped_path(std::string_view maps, std::uintptr_t address);

}  // namespace module_name
