#include "console_text_windows.h"

#include <algorithm>
#include <array>

#include "cp866.h"
#include "error_codes.h"
#include "typed_utf16_input.h"

namespace platform::win32_console {
namespace {

// The code page of a Russian console: it shows the programs' bytes as they are.
constexpr UINT russian_code_page = 866;

// A write at a console is one statement's line as a rule; a longer text goes
// in pieces of this many characters.
constexpr std::size_t write_piece = 256;

// The typed UTF-16 units of standard input, read with ReadConsoleW.
class ConsoleUnits final : public cp866::Utf16Source {
 public:
  void bind(HANDLE console) noexcept { console_ = console; }

  cp866::ReadResult read(char16_t* units, std::size_t capacity) noexcept override {
    // ReadConsoleW fills wchar_t units (UTF-16 on Windows); they are copied,
    // not reinterpreted, into the char16_t units of the conversion.
    std::array<wchar_t, read_piece> read_units;
    const auto wanted = static_cast<DWORD>(std::min(capacity, read_units.size()));
    DWORD got = 0;
    if (ReadConsoleW(console_, read_units.data(), wanted, &got, nullptr) == 0) {
      return {0, static_cast<int>(GetLastError())};
    }
    std::copy_n(read_units.begin(), got, units);
    return {got, 0};
  }

 private:
  static constexpr std::size_t read_piece = 256;
  HANDLE console_ = nullptr;
};

ConsoleUnits console_units;
cp866::TypedUtf16Input typed_input(console_units);

}  // namespace

bool is_console(HANDLE handle) noexcept {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool writes_unicode() noexcept { return GetConsoleOutputCP() != russian_code_page; }

bool reads_unicode() noexcept {
  return typed_input.pending() || GetConsoleCP() != russian_code_page;
}

IoResult write_text(HANDLE console, const char* bytes, std::size_t length) noexcept {
  std::array<wchar_t, write_piece> units;
  std::size_t done = 0;
  while (done < length) {
    // Every character of code page 866 is a single UTF-16 unit: the count of
    // units written is the count of bytes done.
    const std::size_t piece = std::min(length - done, units.size());
    for (std::size_t at = 0; at < piece; ++at) {
      units[at] =
          static_cast<wchar_t>(cp866::to_unicode(static_cast<unsigned char>(bytes[done + at])));
    }
    DWORD written = 0;
    if (WriteConsoleW(console, units.data(), static_cast<DWORD>(piece), &written, nullptr) == 0) {
      return {done + written, static_cast<int>(GetLastError())};
    }
    // Accepted without taking a character and without an error: full, as a
    // file would be.
    if (written == 0) return {done, console::disk_full};
    done += written;
  }
  return {done, 0};
}

IoResult read_text(HANDLE console, char* buffer, std::size_t capacity) noexcept {
  console_units.bind(console);
  const cp866::ReadResult got = typed_input.read(buffer, capacity);
  return {got.count, got.error};
}

}  // namespace platform::win32_console
