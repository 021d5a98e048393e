#include "standard_stream.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "compiler_marks.h"
#include "error_codes.h"
#include "pipe_peek.h"
#include "read_ahead.h"

namespace console {
namespace {

// The peek's block in storage of its own, a whole huge page (2 MiB) where the
// system has them: the first use of each 4 KiB page of a block would cost a
// page fault dearer than copying the page. It can be given back.
constexpr std::size_t peek_storage_bytes = std::size_t{2} << 20;
static_assert(sizeof(PipePeek) <= peek_storage_bytes);

// The read-ahead's block in static storage: no page of it is used before it is read.
std::optional<ReadAhead> read_ahead;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

void StandardInput::open() noexcept {
  opened_ = true;
  available_ =
      platform::handle_kind(platform::StdHandle::input) != platform::HandleKind::unavailable;
  if (!available_ || std::getenv(small_reads_switch) != nullptr) return;
  platform::FileAccess file{};
  std::uint64_t start = 0;
  if (platform::standard_input_file(file, start)) {
    blocks_ = &read_ahead.emplace(file, start);
    return;
  }
  platform::PipeAccess pipe{};
  if (!platform::standard_input_pipe(pipe)) return;
  peek_storage_ = platform::allocate_zeroed(peek_storage_bytes);
  if (peek_storage_ != nullptr) blocks_ = new (peek_storage_) PipePeek(pipe);
}

HOT_PATH InputView StandardInput::pieces(char* buffer, std::size_t piece) noexcept {
  if (!opened_) open();
  if (!available_) return {buffer, 0, input_unavailable};
  if (blocks_ != nullptr) return blocks_->pieces(buffer, piece);
  return read_directly(buffer, piece);
}

InputView StandardInput::read_directly(char* buffer, std::size_t capacity) noexcept {
  if (error_ != 0) return {buffer, 0, error_};
  const IoResult got = platform::read(platform::StdHandle::input, buffer, capacity);
  return {buffer, got.count, got.error};
}

void StandardInput::give_back(std::size_t count) noexcept {
  if (blocks_ != nullptr && count != 0) blocks_->give_back(count);
}

int StandardInput::end() noexcept { return blocks_ != nullptr ? blocks_->end() : error_; }

// The peek takes what it handed out, and the pipe is read straight from then on.
bool StandardInput::give_up_storage() noexcept {
  if (peek_storage_ == nullptr) return false;
  auto* const peek = static_cast<PipePeek*>(blocks_);
  error_ = peek->stop_peeking();
  peek->~PipePeek();
  platform::free_storage(peek_storage_, peek_storage_bytes);
  peek_storage_ = nullptr;
  blocks_ = nullptr;
  return true;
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
