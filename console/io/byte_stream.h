#pragma once

// Where the console's bytes come from and go to. The programs bind these to the
// standard handles (standard_stream.h); the unit tests bind them to memory.

#include <cstddef>

#include "platform.h"

namespace console {

using platform::IoResult;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // At most `capacity` bytes; {0, 0} is the end of the input, {0, e} a failure.
  virtual IoResult read(char* buffer, std::size_t capacity) noexcept = 0;
};

// What opening a sink tells: whether it is a console (which gets each statement
// at its end; anything else gets full blocks), or the error number that makes
// it unusable (0 when it is usable).
struct SinkOpening {
  bool console;
  int error;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Called once, before the first write.
  virtual SinkOpening open() noexcept = 0;
  virtual IoResult write(const char* bytes, std::size_t length) noexcept = 0;
};

}  // namespace console
