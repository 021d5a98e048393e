// The reader thread of the read-ahead against reads made in turn: standard
// input moved onto a file, its blocks read on the thread one after another
// give the file's bytes in order and leave the position after them, the end
// is a read of 0 bytes, and a failing read gives the error a read in turn
// gives.

#include "background_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "descriptor_io.h"

namespace {

// Standard input on `path` for the test's length, then back on what it was.
class StandardInputOn {
 public:
  explicit StandardInputOn(const char* path) : saved_(dup(STDIN_FILENO)) {
    const int fd = open(path, O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    dup2(fd, STDIN_FILENO);
    close(fd);
  }
  StandardInputOn(const StandardInputOn&) = delete;
  StandardInputOn& operator=(const StandardInputOn&) = delete;
  ~StandardInputOn() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

std::string file_of(const std::string& bytes) {
  std::string path = testing::TempDir() + "background_read_" + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

TEST(BackgroundRead, ReadsTheFileInOrderToItsEnd) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i * 7 % 26);
  const std::string path = file_of(bytes);
  const StandardInputOn input(path.c_str());
  for (const std::size_t block : {std::size_t{4096}, std::size_t{65536}, std::size_t{100001}}) {
    SCOPED_TRACE(block);
    ASSERT_EQ(lseek(STDIN_FILENO, 0, SEEK_SET), 0);
    std::string read;
    std::vector<char> buffer(block);
    for (;;) {
      ASSERT_TRUE(platform::begin_input_read(buffer.data(), block));
      const platform::IoResult got = platform::finish_input_read();
      ASSERT_EQ(got.error, 0);
      ASSERT_LE(got.count, block);
      if (got.count == 0) break;
      read.append(buffer.data(), got.count);
      EXPECT_EQ(lseek(STDIN_FILENO, 0, SEEK_CUR), static_cast<off_t>(read.size()));
    }
    EXPECT_EQ(read, bytes);
  }
  std::remove(path.c_str());
}

// A directory cannot be read: the thread gives the error a read in turn gives.
TEST(BackgroundRead, GivesTheErrorOfAFailingRead) {
  const StandardInputOn input("/");
  char in_turn[16];
  const platform::IoResult expected = platform::read_descriptor(STDIN_FILENO, in_turn, 16);
  ASSERT_NE(expected.error, 0);
  char buffer[16];
  ASSERT_TRUE(platform::begin_input_read(buffer, sizeof buffer));
  const platform::IoResult got = platform::finish_input_read();
  EXPECT_EQ(got.count, 0U);
  EXPECT_EQ(got.error, expected.error);
}

}  // namespace
