#include "temporary_files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dialogue {

std::string temporary_directory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

TemporaryFile::TemporaryFile(std::string_view prefix)
    : path_(temporary_directory() + "/" + std::string(prefix) + "XXXXXX"),
      fd_(mkstemp(path_.data())) {
  if (fd_ < 0) throw std::runtime_error("cannot make a temporary file " + path_);
}

TemporaryFile::~TemporaryFile() {
  close(fd_);
  unlink(path_.c_str());
}

std::string make_temporary_folder(std::string_view prefix) {
  std::string path = temporary_directory() + "/" + std::string(prefix) + "XXXXXX";
  return mkdtemp(path.data()) == nullptr ? std::string() : path;
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace dialogue
