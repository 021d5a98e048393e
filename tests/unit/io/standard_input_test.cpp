// Standard input on a regular file is read ahead: the file's position runs
// ahead while the program reads, and goes back to where 128-byte reads would
// leave it at the end. The same test runs natively and, in the Windows build,
// under wine (the system's own handle is set up for it, so the test says
// which system it is on).

#include "standard_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "read_ahead.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// Named: the test program is built as one file.
namespace standard_input_test {

// Larger than a block of the read-ahead, and not a whole number of pieces.
constexpr std::size_t file_size = 3 * console::ReadAhead::read_size + 1000;
constexpr std::size_t small_read = 128;

// Standard input on a temporary file for the test's duration (the system's
// own handle, as a program started with "< file" has it).
class InputFromFile {
 public:
  explicit InputFromFile(const std::string& bytes) {
    // Named for the process: test programs of other builds, and other tests
    // of this one, run at the same time.
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const long process = getpid();
#endif
    path_ = testing::TempDir() + "read_ahead_input_" + std::to_string(process) + ".txt";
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

std::string file_bytes() {
  std::string bytes;
  for (std::size_t i = 0; i < file_size; ++i) bytes += static_cast<char>('a' + i % 26);
  return bytes;
}

TEST(StandardInput, RegularFileIsReadInBlocksAndItsPositionPutBack) {
  const std::string bytes = file_bytes();
  const InputFromFile input(bytes);

  console::ByteSource& standard_input = console::open_standard_input({.small_reads = false});
  char buffer[console::ByteSource::view_reach];
  const console::InputView got = standard_input.pieces(buffer, small_read);
  ASSERT_EQ(got.error, 0);
  ASSERT_EQ(got.count, console::ReadAhead::read_size);
  EXPECT_EQ(std::string(got.bytes, got.count), bytes.substr(0, got.count));
  // One block read, and the next one too if the reader thread has read it by
  // now: the position is the thread's until the reading is put in place.
  const std::uint64_t ahead = input.position();
  EXPECT_TRUE(ahead == console::ReadAhead::read_size || ahead == 2 * console::ReadAhead::read_size)
      << ahead;
  // Three pieces used, the rest given back.
  standard_input.give_back(got.count - 3 * small_read);
  EXPECT_EQ(standard_input.put_in_place(), 0);
  EXPECT_EQ(input.position(), 3 * small_read);
  // Reading on gives the next piece, and the end puts the position after it.
  const console::InputView next = standard_input.pieces(buffer, small_read);
  ASSERT_GE(next.count, small_read);
  EXPECT_EQ(std::string(next.bytes, small_read), bytes.substr(3 * small_read, small_read));
  standard_input.give_back(next.count - small_read);
  EXPECT_EQ(standard_input.put_in_place(), 0);
  EXPECT_EQ(input.position(), 4 * small_read);
}

// The switch handed in: the same file read 128 bytes at a time, straight.
TEST(StandardInput, SmallReadsSwitchReadsTheFileAPieceAtATime) {
  const std::string bytes = file_bytes();
  const InputFromFile input(bytes);

  console::ByteSource& standard_input = console::open_standard_input({.small_reads = true});
  char buffer[console::ByteSource::view_reach];
  for (std::size_t read = 0; read < 3; ++read) {
    const console::InputView got = standard_input.pieces(buffer, small_read);
    ASSERT_EQ(got.error, 0);
    ASSERT_EQ(got.count, small_read);
    EXPECT_EQ(got.bytes, buffer);
    EXPECT_EQ(std::string(got.bytes, got.count), bytes.substr(read * small_read, small_read));
    EXPECT_EQ(input.position(), (read + 1) * small_read);
  }
  EXPECT_EQ(standard_input.put_in_place(), 0);
  EXPECT_EQ(input.position(), 3 * small_read);
}

}  // namespace standard_input_test
