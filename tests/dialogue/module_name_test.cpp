// The module the failure report names is the program's file name without its
// directory, whatever that name is and however long the path to it. On Linux
// a file name is UTF-8, and the report gives its characters as their CP866
// bytes ('?' for one the code page lacks), as it gives every other text.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_runner.h"
#include "temporary_files.h"

namespace {

using dialogue::Program;
using dialogue::RunOptions;
using dialogue::RunResult;

// Copies the built numtour into the folder open as `folder`, as `name`.
bool copy_numtour(int folder, const std::string& name) {
  std::ifstream source(dialogue::program_file(Program::numtour), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(source)),
                          std::istreambuf_iterator<char>());
  const int copy = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (bytes.empty() || copy < 0) return false;
  const bool written =
      write(copy, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(copy);
  return written;
}

// The report of a run with standard input not open: its first line names the
// module. (A sanitizer's runtime may write a warning of its own before it.)
std::string reported_module(const RunResult& run) {
  const std::string before = "Exception EInOutError in module ";
  const std::size_t start = run.err.find(before);
  const std::size_t end = run.err.find(" at ", start);
  if (start == std::string::npos || end == std::string::npos) return "(no report) " + run.err;
  return run.err.substr(start + before.size(), end - start - before.size());
}

TEST(ModuleName, Utf8FileNameGivesCp866Bytes) {
  if (dialogue::program_command_replaced(Program::numtour)) {
    GTEST_SKIP() << "a Windows file name is not UTF-8 (NUMTOUR_COMMAND)";
  }
  struct Case {
    std::string file_name;
    std::string reported;
  };
  const Case cases[] = {
      {"тест", "\xE2\xA5\xE1\xE2"},
      {"Числа-ёЁ", "\x97\xA8\xE1\xAB\xA0-\xF1\xF0"},
      {"тест€é", "\xE2\xA5\xE1\xE2??"},
      {"bad\xFF\xD0name", "bad??name"},
  };
  const std::string folder_path = dialogue::make_temporary_folder("module");
  ASSERT_FALSE(folder_path.empty());
  const int folder = open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    ASSERT_TRUE(copy_numtour(folder, c.file_name));
    RunOptions options;
    options.close_stdin = true;
    options.executable = folder_path + "/" + c.file_name;
    const RunResult run = dialogue::run_program(Program::numtour, "", options);
    EXPECT_EQ(reported_module(run), c.reported);
    EXPECT_EQ(run.exit_code, 1);
    unlinkat(folder, c.file_name.c_str(), 0);
  }
  close(folder);
  rmdir(folder_path.c_str());
}

// 22 folders of 200 characters: a path of more than 4400 bytes, longer than
// the system names through a link. The program is started from its folder.
TEST(ModuleName, PathLongerThanTheSystemsLimit) {
  if (dialogue::program_command_replaced(Program::numtour)) {
    GTEST_SKIP() << "the program runs through NUMTOUR_COMMAND";
  }
  constexpr int depth = 22;
  const std::string top = dialogue::make_temporary_folder("module");
  ASSERT_FALSE(top.empty());
  std::vector<int> folders{open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  ASSERT_GE(folders.back(), 0);
  const auto folder_name = [](int level) {
    return std::to_string(100 + level) + std::string(197, 'f');
  };
  for (int level = 0; level < depth; ++level) {
    ASSERT_EQ(mkdirat(folders.back(), folder_name(level).c_str(), 0755), 0);
    folders.push_back(
        openat(folders.back(), folder_name(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(folders.back(), 0);
  }
  ASSERT_TRUE(copy_numtour(folders.back(), "numtour"));

  RunOptions options;
  options.close_stdin = true;
  options.executable = "./numtour";
  options.directory = folders.back();
  const RunResult run = dialogue::run_program(Program::numtour, "", options);
  EXPECT_EQ(reported_module(run), "numtour");
  EXPECT_EQ(run.exit_code, 1);

  unlinkat(folders.back(), "numtour", 0);
  for (int level = depth - 1; level >= 0; --level) {
    close(folders[static_cast<std::size_t>(level) + 1]);
    unlinkat(folders[static_cast<std::size_t>(level)], folder_name(level).c_str(), AT_REMOVEDIR);
  }
  close(folders.front());
  rmdir(top.c_str());
}

}  // namespace
