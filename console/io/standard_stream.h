#pragma once

// The standard handles as the console's byte source and sink. Each handle is
// opened at its first use: standard input that is not there makes every read
// fail with 104, standard output that is not there every write with 105.

#include "byte_stream.h"

namespace console {

// The error codes of a standard handle that is not there.
constexpr int input_unavailable = 104;
constexpr int output_unavailable = 105;

class StandardInput final : public ByteSource {
 public:
  IoResult read(char* buffer, std::size_t capacity) noexcept override;

 private:
  bool opened_ = false;
  bool available_ = false;
};

class StandardOutput final : public ByteSink {
 public:
  SinkOpening open() noexcept override;
  IoResult write(const char* bytes, std::size_t length) noexcept override;
};

}  // namespace console
