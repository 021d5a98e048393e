#include "standard_stream.h"

#include "error_codes.h"

namespace console {

// Hot: the per-refill code, kept together in few code pages.
// Without the hot marks spanmean used 5-7% more CPU time reading 10^6
// elements (bench/run.sh input, alternating rounds).
[[gnu::hot]] IoResult StandardInput::read(char* buffer, std::size_t capacity) noexcept {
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

// Hot: the per-block code, kept with the per-element loop in few code pages.
// Without these marks (the others kept) spanmean used 2-7% more CPU time
// echoing 10^7 elements (bench/run.sh input, alternating rounds).
[[gnu::hot]] IoResult StandardOutput::write(const char* bytes, std::size_t length) noexcept {
  return platform::write(platform::StdHandle::output, bytes, length);
}

}  // namespace console
