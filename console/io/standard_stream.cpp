#include "standard_stream.h"

#include <cstring>

#include "compiler_marks.h"
#include "error_codes.h"
#include "standard_input.h"

namespace console {

bool StandardInput::available() noexcept {
  if (!opened_) {
    opened_ = true;
    available_ =
        platform::handle_kind(platform::StdHandle::input) != platform::HandleKind::unavailable;
  }
  return available_;
}

IoResult StandardInput::read(char* buffer, std::size_t capacity) noexcept {
  if (!available()) return {0, input_unavailable};
  const InputView got = platform::read_standard_input(buffer, capacity);
  if (got.bytes != buffer) std::memcpy(buffer, got.bytes, got.count);
  return {got.count, got.error};
}

HOT_PATH InputView StandardInput::read_pieces(char* buffer, std::size_t piece) noexcept {
  if (!available()) return {buffer, 0, input_unavailable};
  return platform::read_standard_input_pieces(buffer, piece);
}

void StandardInput::give_back(std::size_t count) noexcept {
  platform::give_back_standard_input(count);
}

void StandardInput::end_for_good() noexcept { platform::settle_standard_input(); }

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
