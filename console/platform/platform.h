#pragma once

// The operating-system services the console needs: everything a system must
// provide is declared here. Each system's adapter implements this header in a
// folder of its own (linux/, windows/), and the build compiles only the target
// system's folder. Nothing outside those folders knows which system it runs
// on; what no system call touches, the bookkeeping of standard input read in
// blocks (read_ahead.h, pipe_peek.h, standard_input.h) and the text
// conversions (console/text/), is portable and built everywhere.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class StdHandle { input, output, error };

// What a standard handle is connected to.
enum class HandleKind {
  unavailable,  // no handle, or one whose type the system cannot tell
  console,      // an interactive terminal
  other,        // a file, a pipe, a device
};

// Result of one read or write: the bytes moved and the error code (0 on
// success). A read of 0 bytes with error 0 is the end of the input. The code is
// one of the console's error codes (error_codes.h): a table code, the Windows
// error number itself, or on Linux a system error for an errno with no
// message of its own.
struct IoResult {
  std::size_t count;
  int error;
};

// Once, before anything else: where the system has them, signals that would
// end the program silently on a broken pipe or a write past the file-size
// limit are turned into ordinary write errors.
void start_up() noexcept;

HandleKind handle_kind(StdHandle handle) noexcept;

// Reads at most `capacity` bytes; at a terminal one call returns one typed line.
// Text typed at a terminal whose locale is UTF-8, or at a Windows console whose
// code page is not 866, comes as CP866 bytes.
IoResult read(StdHandle handle, char* buffer, std::size_t capacity) noexcept;

// Writes all `length` bytes unless the system refuses; `count` tells how many went.
// A terminal whose locale is UTF-8 is given each CP866 byte as its character
// in UTF-8, a Windows console whose code page is not 866 as its character in
// UTF-16; files, pipes and other consoles get the bytes themselves.
IoResult write(StdHandle handle, const char* bytes, std::size_t length) noexcept;

// The running module's file name without its directory ("numtour",
// "numtour.exe"), in code page 866 as the console shows text: each character
// of the name becomes its CP866 byte, '?' for one the code page lacks.
std::string module_file_name();

// Offset of a code address from the start of the module image holding it.
std::uint32_t code_offset(const void* address) noexcept;

// Zero-filled storage of `bytes` bytes straight from the system, for one large
// array that lives until the program ends; nullptr when the system refuses.
void* allocate_zeroed(std::size_t bytes) noexcept;

// 32 bits from a high-resolution counter (a millisecond tick count if there is none).
std::uint32_t seed_counter() noexcept;

[[noreturn]] void exit_process(int code) noexcept;

// Standard input read in large blocks (standard_input.h decides, at the first
// read, unless the test switch is set): the system's part of the decision.
class BlockInput;
class ReadAhead;

// Standard input read ahead as a regular file (read_ahead.h), or nullptr: a
// pipe, a terminal, a device, a file whose position might not go back, the
// same file as standard output or standard error.
ReadAhead* open_standard_input_read_ahead() noexcept;

// Standard input peeked as a pipe (pipe_peek.h), asked when it is not read
// ahead, or nullptr: no pipe, or one that cannot be peeked.
BlockInput* open_standard_input_pipe_peek() noexcept;

}  // namespace platform
