#include "standard_stream.h"

#include "error_codes.h"
#include "hot_path.h"

namespace console {

HOT_PATH IoResult StandardInput::read(char* buffer, std::size_t capacity) noexcept {
  if (!opened_) {
    opened_ = true;
    available_ =
        platform::handle_kind(platform::StdHandle::input) != platform::HandleKind::unavailable;
  }
  if (!available_) return {0, input_unavailable};
  return platform::read(platform::StdHandle::input, buffer, capacity);
}

SinkOpening StandardOutput::open() noexcept {
  switch (platform::handle_kind(platform::StdHandle::output)) {
    case platform::HandleKind::console: return {true, 0};
    case platform::HandleKind::other: return {false, 0};
    case platform::HandleKind::unavailable: break;
  }
  return {false, output_unavailable};
}

HOT_PATH IoResult StandardOutput::write(const char* bytes, std::size_t length) noexcept {
  return platform::write(platform::StdHandle::output, bytes, length);
}

}  // namespace console
