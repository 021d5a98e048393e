// Standard input on a regular file is read ahead by the platform itself: the
// file's position runs ahead while the program reads, and goes back to where
// 128-byte reads would leave it at the end. The same test runs natively and,
// in the Windows build, under wine. It must be the only test of this program
// that reads standard input: the platform decides how once, at the first read.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform.h"
#include "read_ahead.h"
#include "standard_input.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t file_size = 200000;
constexpr std::size_t small_read = 128;

// Standard input on a temporary file for the test's duration (the system's
// own handle, as a program started with "< file" has it).
class InputFromFile {
 public:
  explicit InputFromFile(const std::string& bytes) {
    path_ = testing::TempDir() + "read_ahead_input.txt";
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
#ifdef _WIN32
    saved_ = GetStdHandle(STD_INPUT_HANDLE);
    handle_ = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    SetStdHandle(STD_INPUT_HANDLE, handle_);
#else
    saved_ = dup(STDIN_FILENO);
    const int fd = open(path_.c_str(), O_RDONLY);
    dup2(fd, STDIN_FILENO);
    close(fd);
#endif
  }
  ~InputFromFile() {
#ifdef _WIN32
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    CloseHandle(handle_);
#else
    dup2(saved_, STDIN_FILENO);
    close(saved_);
#endif
    std::remove(path_.c_str());
  }
  InputFromFile(const InputFromFile&) = delete;
  InputFromFile& operator=(const InputFromFile&) = delete;

  std::uint64_t position() const {
#ifdef _WIN32
    LARGE_INTEGER at{};
    SetFilePointerEx(handle_, LARGE_INTEGER{}, &at, FILE_CURRENT);
    return static_cast<std::uint64_t>(at.QuadPart);
#else
    return static_cast<std::uint64_t>(lseek(STDIN_FILENO, 0, SEEK_CUR));
#endif
  }

 private:
  std::string path_;
#ifdef _WIN32
  HANDLE saved_ = nullptr;
  HANDLE handle_ = nullptr;
#else
  int saved_ = -1;
#endif
};

TEST(StandardInputReadAhead, RegularFileIsReadInBlocksAndItsPositionPutBack) {
  if (std::getenv("CONSOLE_TEST_128_BYTE_READS") != nullptr) {
    GTEST_SKIP() << "the 128-byte reads are forced (CONSOLE_TEST_128_BYTE_READS)";
  }
  std::string bytes;
  for (std::size_t i = 0; i < file_size; ++i) bytes += static_cast<char>('a' + i % 26);
  const InputFromFile input(bytes);

  char buffer[platform::input_view_reach];
  std::string seen;
  for (int i = 0; i < 3; ++i) {
    const platform::InputView got = platform::read_standard_input(buffer, small_read);
    ASSERT_EQ(got.error, 0);
    ASSERT_EQ(got.count, small_read);
    seen.append(got.bytes, got.count);
  }
  EXPECT_EQ(seen, bytes.substr(0, 3 * small_read));
  ASSERT_NE(platform::standard_input_read_ahead(), nullptr);
  EXPECT_EQ(input.position(), platform::ReadAhead::block_size);
  platform::settle_standard_input();
  EXPECT_EQ(input.position(), 3 * small_read);
}

}  // namespace
