#pragma once

// The operating-system services the console needs: everything a system must
// provide is declared here. Each system's adapter implements this header in
// folders of its own: posix/ with linux/ (Linux), posix/ with posix_only/
// and macos/ or bsd/ (macOS, the BSDs), windows/; the build compiles only the target's
// (CMakeLists.txt beside this header). Nothing outside those folders knows
// which system it runs on. Only what calls the system is here: how standard input is read in blocks
// (console/io/) and the text conversions (console/text/) are portable and
// built everywhere.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class StdHandle { input, output, error };

// What a standard handle is connected to.
enum class HandleKind {
  unavailable,  // no handle, or one whose type the system cannot tell
  // A character device: a terminal; on Windows any character device (a
  // console, NUL, a serial port), which is all the file type tells.
  character_device,
  other,  // a file, a pipe, a socket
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

// Once, before anything else: what each standard handle is connected to is
// found, before the program has made a descriptor, a mapping or a thread of
// its own; and, where the system has them, signals that would end the
// program silently on a broken pipe or a write past the file-size limit are
// turned into ordinary write errors. Every descriptor the program makes for
// itself is numbered above the standard handles: a handle that is not there
// stays so.
void start_up() noexcept;

// What start_up() found the handle connected to (found at this call when
// start_up() has not run).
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
// array or block; nullptr when the system refuses.
void* allocate_zeroed(std::size_t bytes) noexcept;

// Storage of allocate_zeroed(bytes) given back to the system, with the same
// `bytes`.
void free_storage(void* storage, std::size_t bytes) noexcept;

// 32 bits from a high-resolution counter (a millisecond tick count if there is none).
std::uint32_t seed_counter() noexcept;

// Ends the program at once with `code`. Standard input is left as it stands:
// the console puts it in its place first.
[[noreturn]] void exit_process(int code) noexcept;

// Standard input as a regular file: a read at its position, and a move of that
// position (0, or an error code when the system refuses).
//
// Where the system has threads, also a read made on a thread of its own, so
// that the system copies the file's next block while the program reads the
// one before: begin_read starts it (false when it cannot be started: then the
// reads are made in turn), finish_read waits for it and gives what read gave.
// One at a time; from begin to finish the file's position is the read's own.
// Null where the system has no such thread.
struct FileAccess {
  IoResult (*read)(char* buffer, std::size_t capacity) noexcept;
  int (*set_position)(std::uint64_t position) noexcept;
  bool (*begin_read)(char* buffer, std::size_t capacity) noexcept = nullptr;
  IoResult (*finish_read)() noexcept = nullptr;
};

// True, with its access and its position now, when standard input is a regular
// file whose position surely goes back: not a pipe, a terminal, a device, a
// file the system makes as it is read, nor the same file as standard output or
// standard error (whose output lands at the position).
bool standard_input_file(FileAccess& file, std::uint64_t& start) noexcept;

// Standard input as a pipe that can be looked into without being emptied.
struct PipeAccess {
  // Copies up to `capacity` bytes that the pipe holds and leaves them there,
  // waiting while it holds none; {0, 0} when it holds none (at its end, or
  // for now: then it is read instead); {0, e} when it cannot be peeked, or
  // shows that reads of it stop at the ends of what was written (packets,
  // messages), which a peek does not show.
  IoResult (*peek)(char* buffer, std::size_t capacity) noexcept;
  // The bytes the pipe holds now; after a peek, more than it copied when the
  // copy was cut short.
  std::size_t (*holding)() noexcept;
  // One read straight from the pipe: a count, 0 at its end, or 0 and an error.
  IoResult (*read)(char* buffer, std::size_t capacity) noexcept;
  // Takes up to `count` bytes that a peek copied out of the pipe: how many it
  // took, and an error code when it took fewer (they are then read instead).
  IoResult (*take)(std::size_t count) noexcept;
};

// True, with its access, when standard input is a pipe that may be peeked.
bool standard_input_pipe(PipeAccess& pipe) noexcept;

}  // namespace platform
