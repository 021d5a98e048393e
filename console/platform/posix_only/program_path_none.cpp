// A system with no call that names the running program (OpenBSD; Linux for
// the POSIX-only build's leg): the path the program was started by serves.

#include "program_path.h"

namespace platform {

std::string system_program_path() { return {}; }

}  // namespace platform
