// When standard input is peeked on Windows, and its pipe bound to the peek.
//
// PeekNamedPipe copies what a pipe holds without taking it, anonymous pipes
// (what a command line's "|" makes) included; it does not wait, so a pipe it
// finds empty is read straight, 128 bytes as ever, which waits. The bytes
// handed out are taken with ReadFile of exactly their count.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "pipe_peek.h"

namespace platform {
namespace {

HANDLE input_handle = nullptr;

// Where taken bytes land: the block's bytes are still in use when they go.
std::array<char, std::size_t{64} << 10>
    taken_bytes;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

constexpr auto largest_transfer = static_cast<std::size_t>(std::numeric_limits<DWORD>::max());

// A pipe is read as it comes by the adapter's own read (no read-ahead: it is
// no file).
IoResult read_input(char* buffer, std::size_t capacity) noexcept {
  return read(StdHandle::input, buffer, capacity);
}

IoResult peek_input(char* buffer, std::size_t capacity) noexcept {
  DWORD copied = 0;
  const auto wanted = static_cast<DWORD>(std::min(capacity, largest_transfer));
  if (PeekNamedPipe(input_handle, buffer, wanted, &copied, nullptr, nullptr) == 0) {
    return {0, static_cast<int>(GetLastError())};
  }
  return {copied, 0};
}

int take_input(std::size_t count) noexcept {
  while (count > 0) {
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(count, taken_bytes.size()));
    if (ReadFile(input_handle, taken_bytes.data(), wanted, &got, nullptr) == 0) {
      return static_cast<int>(GetLastError());
    }
    if (got == 0) return ERROR_HANDLE_EOF;
    count -= got;
  }
  return 0;
}

}  // namespace

// A pipe only (a console, a file and a character device are not), and not a
// named pipe in message mode: a 128-byte read of it stops at a message's end,
// which a peek does not show. Whether the pipe lets itself be peeked shows at
// the first peek: a socket, which also counts as a pipe, does not, and is
// then read as it comes.
BlockInput* open_standard_input_pipe_peek() noexcept {
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  if (input_handle == nullptr || input_handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(input_handle) != FILE_TYPE_PIPE) return nullptr;
  DWORD pipe_type = 0;
  if (GetNamedPipeInfo(input_handle, &pipe_type, nullptr, nullptr, nullptr) != 0 &&
      (pipe_type & PIPE_TYPE_MESSAGE) != 0) {
    return nullptr;
  }
  static PipePeek pipe({peek_input, read_input, take_input});
  return &pipe;
}

}  // namespace platform
