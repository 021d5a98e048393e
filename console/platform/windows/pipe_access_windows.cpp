// Standard input as a pipe on Windows, for the pipe peek.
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

#include "platform.h"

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

std::size_t input_holding() noexcept {
  DWORD available = 0;
  if (PeekNamedPipe(input_handle, nullptr, 0, nullptr, &available, nullptr) == 0) return 0;
  return available;
}

IoResult peek_input(char* buffer, std::size_t capacity) noexcept {
  DWORD copied = 0;
  const auto wanted = static_cast<DWORD>(std::min(capacity, largest_transfer));
  if (PeekNamedPipe(input_handle, buffer, wanted, &copied, nullptr, nullptr) == 0) {
    return {0, static_cast<int>(GetLastError())};
  }
  return {copied, 0};
}

IoResult take_input(std::size_t count) noexcept {
  std::size_t taken = 0;
  while (taken < count) {
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(count - taken, taken_bytes.size()));
    if (ReadFile(input_handle, taken_bytes.data(), wanted, &got, nullptr) == 0) {
      return {taken, static_cast<int>(GetLastError())};
    }
    if (got == 0) return {taken, ERROR_HANDLE_EOF};
    taken += got;
  }
  return {taken, 0};
}

}  // namespace

// A pipe only (a console, a file and a character device are not), and not a
// named pipe in message mode: a 128-byte read of it stops at a message's end,
// which a peek does not show. Whether the pipe lets itself be peeked shows at
// the first peek: a socket, which also counts as a pipe, does not, and is
// then read as it comes.
bool standard_input_pipe(PipeAccess& pipe) noexcept {
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  if (input_handle == nullptr || input_handle == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(input_handle) != FILE_TYPE_PIPE) return false;
  DWORD pipe_type = 0;
  if (GetNamedPipeInfo(input_handle, &pipe_type, nullptr, nullptr, nullptr) != 0 &&
      (pipe_type & PIPE_TYPE_MESSAGE) != 0) {
    return false;
  }
  pipe = {peek_input, input_holding, read_input, take_input};
  return true;
}

}  // namespace platform
