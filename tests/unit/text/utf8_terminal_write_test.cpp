// Bytes written to a UTF-8 terminal a piece at a time: every byte's form goes
// out once, in order, in pieces of at most utf8_write_piece bytes; a write
// that fails or is cut short tells how many bytes went out whole. The forms
// of single bytes (checked against the code page in terminal_utf8_test.cpp)
// are the oracle of the whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "terminal_utf8.h"

namespace utf8_terminal_write_test {

using terminal_utf8::utf8_write_piece;

struct Written {
  std::size_t count;
  int error;
};

// A terminal that takes everything, or fails at its `fail_at`th write having
// taken `taken` bytes of it.
struct Terminal {
  std::string text;
  std::vector<std::size_t> writes;
  std::size_t fail_at = static_cast<std::size_t>(-1);
  std::size_t taken = 0;

  Written operator()(const char* form, std::size_t length) {
    writes.push_back(length);
    if (writes.size() - 1 == fail_at) {
      text.append(form, std::min(taken, length));
      return {std::min(taken, length), 5};
    }
    text.append(form, length);
    return {length, 0};
  }
};

std::string form_of(char byte) {
  char out[terminal_utf8::max_utf8_length];
  return {out, terminal_utf8::cp866_to_utf8(&byte, 1, out)};
}

std::string random_bytes(std::size_t length, std::mt19937& random) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(random() % 256);
  return bytes;
}

TEST(Utf8TerminalWrite, EveryByteGoesOutOnceInPieces) {
  std::mt19937 random(866);
  for (const std::size_t length :
       {std::size_t{0}, std::size_t{1}, utf8_write_piece - 1, utf8_write_piece,
        utf8_write_piece + 1, 3 * utf8_write_piece, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::string bytes = random_bytes(length, random);
    std::string expected;
    for (const char byte : bytes) expected += form_of(byte);
    Terminal terminal;
    const Written got = terminal_utf8::write_as_utf8(terminal, bytes.data(), bytes.size());
    EXPECT_EQ(got.count, length);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(terminal.text, expected);
    EXPECT_EQ(terminal.writes.size(), (length + utf8_write_piece - 1) / utf8_write_piece);
  }
}

// A failed write at each piece, having taken each count of a few bytes' forms:
// the bytes before that piece, and those of the piece whose whole form went.
TEST(Utf8TerminalWrite, FailedWriteCountsTheBytesWrittenWhole) {
  std::mt19937 random(1251);
  const std::string bytes = random_bytes(3 * utf8_write_piece + 17, random);
  for (std::size_t piece = 0; piece < 4; ++piece) {
    for (std::size_t taken = 0; taken < 12; ++taken) {
      SCOPED_TRACE("piece " + std::to_string(piece) + ", taken " + std::to_string(taken));
      std::size_t whole = piece * utf8_write_piece;
      for (std::size_t form = 0; whole < bytes.size(); ++whole) {
        form += form_of(bytes[whole]).size();
        if (form > taken) break;
      }
      Terminal terminal;
      terminal.fail_at = piece;
      terminal.taken = taken;
      const Written got = terminal_utf8::write_as_utf8(terminal, bytes.data(), bytes.size());
      EXPECT_EQ(got.error, 5);
      EXPECT_EQ(got.count, whole);
      EXPECT_EQ(terminal.writes.size(), piece + 1);
    }
  }
}

}  // namespace utf8_terminal_write_test
