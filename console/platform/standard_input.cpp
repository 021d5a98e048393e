#include "standard_input.h"

#include <cstdlib>

#include "compiler_marks.h"
#include "read_ahead.h"

namespace platform {
namespace {

bool decided = false;
ReadAhead* read_ahead = nullptr;
BlockInput* blocks = nullptr;

void decide() noexcept {
  decided = true;
  if (std::getenv(small_reads_switch) != nullptr) return;
  read_ahead = open_standard_input_read_ahead();
  blocks = read_ahead != nullptr ? read_ahead : open_standard_input_pipe_peek();
}

}  // namespace

BlockInput* standard_input_blocks() noexcept {
  if (!decided) decide();
  return blocks;
}

ReadAhead* standard_input_read_ahead() noexcept {
  if (!decided) decide();
  return read_ahead;
}

HOT_PATH InputView read_standard_input(char* buffer, std::size_t capacity) noexcept {
  if (BlockInput* const input = standard_input_blocks()) return input->view(buffer, capacity);
  const IoResult got = read(StdHandle::input, buffer, capacity);
  return {buffer, got.count, got.error};
}

HOT_PATH InputView read_standard_input_pieces(char* buffer, std::size_t piece) noexcept {
  if (BlockInput* const input = standard_input_blocks()) return input->pieces(buffer, piece);
  const IoResult got = read(StdHandle::input, buffer, piece);
  return {buffer, got.count, got.error};
}

void give_back_standard_input(std::size_t count) noexcept {
  if (blocks != nullptr && count != 0) blocks->give_back(count);
}

void settle_standard_input() noexcept {
  if (blocks != nullptr) blocks->settle();
}

}  // namespace platform
