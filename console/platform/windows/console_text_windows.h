#pragma once

// Text at a Windows console whose code page is not 866 (an English or Western
// European console, one switched to UTF-8, wine under a non-Russian locale).
// Such a console would show the programs' code page 866 bytes as other
// characters, so they are written as the UTF-16 of their characters, and typed
// text is read as UTF-16 and given to the program as code page 866 bytes, just
// as a Russian console gives it. A code page 866 console, files and pipes get
// and give the bytes themselves. Neither the console mode nor a code page is
// ever changed. Windows only: platform_windows.cpp uses it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>

#include "platform.h"

namespace platform::win32_console {

// Whether the handle is a console: the system keeps a console mode only for
// one (not for a file, a pipe or the NUL device, though NUL is a character
// device too).
bool is_console(HANDLE handle) noexcept;

// Whether bytes written to a console must go as UTF-16: its output code page
// is not 866.
bool writes_unicode() noexcept;

// Whether typed text must be read as UTF-16: the console's input code page is
// not 866, or units typed at it already wait for the next refill.
bool reads_unicode() noexcept;

// Writes the characters of code page 866 bytes to a console; `count` tells
// how many bytes' characters went.
IoResult write_text(HANDLE console, const char* bytes, std::size_t length) noexcept;

// One refill of typed text as code page 866 bytes: one typed line, or its
// first `capacity` bytes.
IoResult read_text(HANDLE console, char* buffer, std::size_t capacity) noexcept;

}  // namespace platform::win32_console
