#include "typed_utf16_input.h"

#include <algorithm>

#include "cp866_utf16.h"

namespace cp866 {

// The refill converts what is pending and reads more only while the typed line
// goes on and the refill has room: a console read that fills its request
// without the line feed leaves the rest of the line in the console, so asking
// again returns at once. Requests are no larger than the room left in the
// refill (one unit makes at most one byte), so a read never takes more of the
// line than the refill can use, except the units that a surrogate pair adds.
ReadResult TypedUtf16Input::read(char* buffer, std::size_t capacity) noexcept {
  std::size_t made = 0;
  for (;;) {
    const Utf16Conversion converted = from_utf16(units_.data() + start_, end_ - start_,
                                                 buffer + made, capacity - made, line_continues_);
    start_ += converted.units_used;
    made += converted.bytes_made;
    if (converted.line_ended || made == capacity) return {made, 0};
    if (made > 0 && !line_continues_) return {made, 0};

    // Everything pending is used but a held-back high surrogate: keep it in
    // front and read the rest of the line behind it.
    std::copy(units_.begin() + static_cast<std::ptrdiff_t>(start_),
              units_.begin() + static_cast<std::ptrdiff_t>(end_), units_.begin());
    end_ -= start_;
    start_ = 0;
    const std::size_t request =
        std::min(std::max<std::size_t>(capacity - made, 1), units_.size() - end_);
    const ReadResult got = source_.read(units_.data() + end_, request);
    if (got.count == 0) {
      // The end of the input, or a failure: a high surrogate held back has no
      // partner coming and is given as '?' now (there is room: it made no byte).
      line_continues_ = false;
      const Utf16Conversion rest =
          from_utf16(units_.data(), end_, buffer + made, capacity - made, false);
      start_ = rest.units_used;
      made += rest.bytes_made;
      return {made, made > 0 ? 0 : got.error};
    }
    end_ += got.count;
    line_continues_ = got.count == request && units_[end_ - 1] != u'\n';
  }
}

}  // namespace cp866
