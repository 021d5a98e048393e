#pragma once

// The standard handles as the console's byte source and sink. Each handle is
// opened at its first use: standard input that is not there makes every read
// fail with input_unavailable, standard output that is not there every write
// with output_unavailable (error_codes.h).

#include "byte_stream.h"

namespace console {

class StandardInput final : public ByteSource {
 public:
  IoResult read(char* buffer, std::size_t capacity) noexcept override;
  InputView read_pieces(char* buffer, std::size_t piece) noexcept override;
  void give_back(std::size_t count) noexcept override;
  void end_for_good() noexcept override;

 private:
  bool available() noexcept;

  bool opened_ = false;
  bool available_ = false;
};

class StandardOutput final : public ByteSink {
 public:
  SinkOpening open() noexcept override;
  IoResult write(const char* bytes, std::size_t length) noexcept override;
};

}  // namespace console
