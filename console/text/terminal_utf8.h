#pragma once

// A terminal that speaks UTF-8 as a console of code page 866: what the
// programs write (CP866 bytes) goes to it as the UTF-8 of each byte's
// character, and what is typed at it (UTF-8) comes to the programs as CP866
// bytes, a character that code page 866 lacks as '?'.
//
//   char out[3 * 2];  cp866_to_utf8("\x8B\xB9", 2, out) == out + 5   // "Л╣"
//
// A refill at such a terminal is still one typed line, or its first
// `capacity` bytes counted after the conversion; the rest of the line comes
// with the next refills, and nothing read from the terminal is lost between
// them, not even a character cut by the limit.

#include <cstddef>
#include <type_traits>

namespace terminal_utf8 {

// The longest UTF-8 form of a CP866 byte's character.
constexpr std::size_t max_utf8_length = 3;

// The UTF-8 form of each of `length` bytes, written from `out` on (room for
// max_utf8_length * length bytes); the end of what was written.
char* cp866_to_utf8(const char* bytes, std::size_t length, char* out) noexcept;

// How many of the bytes have their UTF-8 forms within the first `written`
// bytes of cp866_to_utf8()'s output: those a short write took whole.
std::size_t bytes_written_whole(const char* bytes, std::size_t length,
                                std::size_t written) noexcept;

// The bytes written to a UTF-8 terminal: a piece of at most
// utf8_write_piece at a time, each as its UTF-8 form, through
// `write_raw(const char* form, std::size_t length) -> Result`, Result being a
// {count, error} pair (error 0 for none) that all moved on. The count returned
// is how many bytes had their whole form written; a failed write ends it with
// that write's error.
//
//   write_as_utf8(write_fd, "\x8B", 1) writes "\xD0\x9B" and returns {1, 0}.
constexpr std::size_t utf8_write_piece = 256;
template <typename RawWrite,
          typename Result = std::invoke_result_t<RawWrite&, const char*, std::size_t>>
Result write_as_utf8(RawWrite&& write_raw, const char* bytes, std::size_t length) noexcept {
  char form[utf8_write_piece * max_utf8_length];
  std::size_t done = 0;
  while (done < length) {
    const std::size_t piece = length - done < utf8_write_piece ? length - done : utf8_write_piece;
    const char* const end = cp866_to_utf8(bytes + done, piece, form);
    const Result result = write_raw(form, static_cast<std::size_t>(end - form));
    if (result.error != 0) {
      return {done + bytes_written_whole(bytes + done, piece, result.count), result.error};
    }
    done += piece;
  }
  return {done, 0};
}

// Typed lines read from a terminal in canonical mode: a read returns at most
// one line, ended by LF, or less when the line is longer than asked for or
// when Ctrl+D sends what was typed so far; 0 bytes at the start of a line is
// the end of input. A piece that Ctrl+D sends ends a refill as a line end
// does, whatever its length: a read that fills what it asked for without an LF
// has taken all of such a piece when the terminal holds nothing more.
class TypedLineReader {
 public:
  // The largest refill the reader serves.
  static constexpr std::size_t max_capacity = 128;

  // One refill: at most `capacity` (<= max_capacity) CP866 bytes, through
  // `read_raw(char* buffer, std::size_t capacity) -> Result`, Result being a
  // {count, error} pair (error 0 for none) that the refill returns too, and
  // `holds_more() -> bool`: whether the terminal holds typed bytes not read yet.
  template <typename RawRead, typename HoldsMore,
            typename Result = std::invoke_result_t<RawRead&, char*, std::size_t>>
  Result refill(RawRead&& read_raw, HoldsMore&& holds_more, char* out,
                std::size_t capacity) noexcept {
    std::size_t count = 0;
    for (;;) {
      const Converted converted = convert(out + count, capacity - count);
      count += converted.count;
      if (converted.line_ended || count == capacity) return {count, 0};
      // Only a part of a character (or nothing) is left unconverted.
      if (!line_continues_ && raw_end_ == 0 && count > 0) return {count, 0};
      // Each raw byte yields at most one byte, so this never reads more of
      // the line than the refill can take.
      const std::size_t want = capacity - count;
      const Result got = read_raw(raw_ + raw_end_, want);
      if (got.error != 0 || got.count == 0) {
        line_continues_ = false;
        // Ctrl+D after part of a character: the part is spelled out as '?'.
        if (got.error == 0 && raw_end_ > 0) continue;
        if (count > 0) return {count, 0};  // an error shows at the next refill
        return got;
      }
      const char last = raw_[raw_end_ + got.count - 1];
      raw_end_ += got.count;
      line_continues_ = got.count == want && last != '\n' && holds_more();
    }
  }

 private:
  struct Converted {
    std::size_t count;
    bool line_ended;  // an LF was converted; the refill ends with it
  };

  // Converts whole characters from the raw bytes into at most `room` bytes;
  // a character cut at their end waits for the rest while the line goes on.
  Converted convert(char* out, std::size_t room) noexcept;

  // Bytes read from the terminal and not converted yet, from raw_[0].
  // At a read at most the start of one character is here (3 bytes).
  char raw_[max_capacity + 4] = {};
  std::size_t raw_end_ = 0;
  // The terminal holds more of the line that the last read returned part of.
  bool line_continues_ = false;
};

}  // namespace terminal_utf8
