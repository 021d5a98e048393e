#pragma once

// The path of the running program as the system's own call gives it, for the
// POSIX-only build's module name (module_posix_only.cpp): each system that has
// such a call answers in a folder of its own (macos/, bsd/); elsewhere
// (OpenBSD, Linux) program_path_none.cpp gives "" and the started path serves.

#include <string>

namespace platform {

// The path, or "" when the system cannot tell.
std::string system_program_path();

}  // namespace platform
