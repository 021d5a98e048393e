#pragma once

// Temporary files and folders of the dialogue tests, in $TMPDIR or /tmp
// (POSIX only), and the whole text of a file.
//
//   dialogue::TemporaryFile file("redirected");  // $TMPDIR/redirectedXXXXXX, removed at the end
//   dialogue::file_text(file.path());

#include <string>
#include <string_view>

namespace dialogue {

// The folder for temporary files: $TMPDIR when it is set, else /tmp.
std::string temporary_directory();

// A new empty file named after `prefix`, open for reading and writing; it is
// closed and removed at the end. Throws when it cannot be made.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view prefix);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_;
};

// A new empty folder named after `prefix`, or "" when it cannot be made; the
// caller removes it.
std::string make_temporary_folder(std::string_view prefix);

// Every byte of the file at `path` ("" when it cannot be read).
std::string file_text(const std::string& path);

}  // namespace dialogue
