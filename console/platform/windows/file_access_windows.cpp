// Standard input as a file on Windows, for the read-ahead.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform.h"

namespace platform {
namespace {

HANDLE input_handle = nullptr;

IoResult read_input(char* buffer, std::size_t capacity) noexcept {
  DWORD got = 0;
  constexpr auto largest_read = static_cast<std::size_t>(std::numeric_limits<DWORD>::max());
  const auto wanted = static_cast<DWORD>(std::min(capacity, largest_read));
  if (ReadFile(input_handle, buffer, wanted, &got, nullptr) != 0) return {got, 0};
  return {got, static_cast<int>(GetLastError())};
}

int set_input_position(std::uint64_t position) noexcept {
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(position);
  if (SetFilePointerEx(input_handle, distance, nullptr, FILE_BEGIN) != 0) return 0;
  return static_cast<int>(GetLastError());
}

// Which file a handle is open on: its volume and its identifier there.
struct FileIdentity {
  std::uint64_t volume;
  FILE_ID_128 id;
};

// The 128-bit identifier's class and record of GetFileInformationByHandleEx
// come with Windows 8, so the headers of the Windows 7 floor do not declare
// them; these are their values from the Windows 8 headers.
constexpr auto file_id_info_class = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);
struct FileIdRecord {
  ULONGLONG volume_serial_number;
  FILE_ID_128 file_id;
};

// The 128-bit identifier first (wine gives only that one for the standard
// handles), the older 64-bit one where that is not there: Windows 7 refuses
// the class as an invalid parameter.
bool identify(HANDLE file, FileIdentity& identity) noexcept {
  FileIdRecord id_info{};
  if (GetFileInformationByHandleEx(file, file_id_info_class, &id_info, sizeof id_info) != 0) {
    identity = {id_info.volume_serial_number, id_info.file_id};
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return false;
  identity = {info.dwVolumeSerialNumber, {}};
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  std::memcpy(identity.id.Identifier, &index, sizeof index);
  return true;
}

// Another standard handle on a disk file that cannot be told apart from
// standard input's counts as the same file.
bool same_file(const FileIdentity& input, DWORD which) noexcept {
  const HANDLE other = GetStdHandle(which);
  if (other == nullptr || other == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(other) != FILE_TYPE_DISK) return false;
  FileIdentity identity{};
  if (!identify(other, identity)) return true;
  return identity.volume == input.volume &&
         std::memcmp(identity.id.Identifier, input.id.Identifier, sizeof input.id.Identifier) == 0;
}

}  // namespace

// Only a file on disk can be read ahead: bytes taken from a pipe or a console
// cannot be given back. Nor standard input that is the same file as standard
// output or standard error: the output lands at the position, and a read-ahead
// would move it.
bool standard_input_file(FileAccess& file, std::uint64_t& start) noexcept {
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  if (input_handle == nullptr || input_handle == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(input_handle) != FILE_TYPE_DISK) return false;
  FileIdentity input{};
  if (!identify(input_handle, input)) return false;
  if (same_file(input, STD_OUTPUT_HANDLE) || same_file(input, STD_ERROR_HANDLE)) return false;
  LARGE_INTEGER position{};
  if (SetFilePointerEx(input_handle, LARGE_INTEGER{}, &position, FILE_CURRENT) == 0) return false;
  file = {read_input, set_input_position};
  start = static_cast<std::uint64_t>(position.QuadPart);
  return true;
}

}  // namespace platform
