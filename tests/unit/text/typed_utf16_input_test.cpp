// Refills of code page 866 bytes from a console that gives its typed text as
// UTF-16, against a model of a console in line input.

#include "typed_utf16_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cp866.h"

namespace {

// A console in line input: it gives the lines typed at it one by one, each in
// reads of at most the units asked for, and never a unit of the next line in
// the read that ends a line. A line may be a read failure instead (its error
// number in `failures`); after the last line every read is the end of the
// input.
class LineConsole final : public cp866::Utf16Source {
 public:
  explicit LineConsole(std::vector<std::u16string> lines) : lines_(lines.begin(), lines.end()) {}

  void fail_next_read(int error) { failure_ = error; }

  cp866::ReadResult read(char16_t* units, std::size_t capacity) noexcept override {
    requests.push_back(capacity);
    if (failure_ != 0) return {0, std::exchange(failure_, 0)};
    if (lines_.empty()) return {0, 0};
    std::u16string& line = lines_.front();
    const std::size_t count = std::min(capacity, line.size());
    std::copy_n(line.begin(), count, units);
    line.erase(0, count);
    if (line.empty()) lines_.pop_front();
    return {count, 0};
  }

  // Lines not yet read to their end.
  std::size_t lines_left() const { return lines_.size(); }

  std::vector<std::size_t> requests;

 private:
  std::deque<std::u16string> lines_;
  int failure_ = 0;
};

// The bytes of one refill, or its error number.
struct Refill {
  std::string bytes;
  int error;

  bool operator==(const Refill&) const = default;
};

Refill refill(cp866::TypedUtf16Input& input, std::size_t capacity) {
  std::vector<char> buffer(capacity + 1, '\xAA');
  const cp866::ReadResult got = input.read(buffer.data(), capacity);
  EXPECT_EQ(buffer[capacity], '\xAA') << "wrote beyond the buffer";
  EXPECT_LE(got.count, capacity);
  return {std::string(buffer.data(), got.count), got.error};
}

// Code points typed at the console, and what a Russian console would give for
// them: the byte of the code page's table, '?' for anything else.
struct TypedLine {
  std::u16string units;
  std::string bytes;
};

class LineMaker {
 public:
  TypedLine make(std::mt19937& random, std::size_t characters) {
    TypedLine line;
    for (std::size_t i = 0; i < characters; ++i) add(line, random_character(random));
    // Now and then a high surrogate without its partner right before the
    // line's end, where it may also end a read.
    if (random() % 4 == 0) add(line, 0xD800 + random() % 0x400);
    add(line, U'\r');
    add(line, U'\n');
    return line;
  }

 private:
  char32_t random_character(std::mt19937& random) {
    switch (random() % 6) {
      case 0: return U' ' + random() % 95;  // ASCII
      case 1: return cp866::to_unicode(static_cast<unsigned char>(0x80 + random() % 128));
      case 2: return U'А' + random() % 64;        // Russian letters
      case 3: return 0x0100 + random() % 0x2400;  // mostly missing
      case 4: return 0x1F600 + random() % 0x50;   // a surrogate pair
      default: return 0xDC00 + random() % 0x400;  // a lone low half
    }
  }

  void add(TypedLine& line, char32_t character) {
    if (character >= 0x10000) {
      const char32_t offset = character - 0x10000;
      line.units += static_cast<char16_t>(0xD800 + (offset >> 10));
      line.units += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
      line.bytes += '?';
      return;
    }
    line.units += static_cast<char16_t>(character);
    const auto known = byte_of_character_.find(character);
    line.bytes += known == byte_of_character_.end() ? '?' : static_cast<char>(known->second);
  }

  const std::map<char32_t, unsigned char> byte_of_character_ = [] {
    std::map<char32_t, unsigned char> table;
    for (unsigned byte = 0; byte < 256; ++byte) {
      table[cp866::to_unicode(static_cast<unsigned char>(byte))] = static_cast<unsigned char>(byte);
    }
    return table;
  }();
};

// Lines of every length around one and two refills' worth, each given in the
// refills a Russian console gives: the converted line cut every `capacity`
// bytes. Nothing is lost, no refill holds bytes of two lines, and no refill
// reads the console before the one before it has used up its line.
TEST(TypedUtf16Input, RandomLinesComeInRefillsOfTheirConvertedBytes) {
  std::mt19937 random(866);
  LineMaker maker;
  for (const std::size_t capacity : {std::size_t{128}, std::size_t{5}, std::size_t{1}}) {
    constexpr int line_count = 60;
    std::vector<TypedLine> lines;
    lines.reserve(line_count);
    for (int i = 0; i < line_count; ++i) {
      lines.push_back(maker.make(random, random() % (3 * capacity)));
    }
    std::vector<std::u16string> typed;
    typed.reserve(lines.size());
    for (const TypedLine& line : lines) typed.push_back(line.units);
    LineConsole console(typed);
    cp866::TypedUtf16Input input(console);
    for (std::size_t index = 0; index < lines.size(); ++index) {
      SCOPED_TRACE("capacity " + std::to_string(capacity) + ", line " + std::to_string(index));
      const std::string& bytes = lines[index].bytes;
      for (std::size_t at = 0; at < bytes.size(); at += capacity) {
        ASSERT_EQ(refill(input, capacity), (Refill{bytes.substr(at, capacity), 0})) << at;
        // Reading ahead into the next line would wait for typing.
        ASSERT_GE(console.lines_left() + index + 1, lines.size()) << at;
      }
    }
    EXPECT_EQ(refill(input, capacity), (Refill{"", 0}));
    EXPECT_FALSE(input.pending());
  }
}

TEST(TypedUtf16Input, EndsOfInputFailuresAndHeldBackHalves) {
  {
    SCOPED_TRACE("nothing typed: the end of the input, every time");
    LineConsole console({});
    cp866::TypedUtf16Input input(console);
    EXPECT_EQ(refill(input, 128), (Refill{"", 0}));
    EXPECT_EQ(refill(input, 128), (Refill{"", 0}));
  }
  {
    SCOPED_TRACE("a failure is given as it is, and the next refill reads again");
    LineConsole console({u"7\r\n"});
    console.fail_next_read(6);
    cp866::TypedUtf16Input input(console);
    EXPECT_EQ(refill(input, 128), (Refill{"", 6}));
    EXPECT_EQ(refill(input, 128), (Refill{"7\r\n", 0}));
  }
  {
    SCOPED_TRACE("a line ending in a high half, the input ending behind it");
    LineConsole console({u"ab\xD83D"});
    cp866::TypedUtf16Input input(console);
    EXPECT_EQ(refill(input, 3), (Refill{"ab?", 0}));
    EXPECT_EQ(refill(input, 3), (Refill{"", 0}));
  }
  {
    SCOPED_TRACE("a pair whose halves come in two reads");
    LineConsole console({u"ab😀c\r\n"});
    cp866::TypedUtf16Input input(console);
    EXPECT_EQ(refill(input, 3), (Refill{"ab?", 0}));
    EXPECT_EQ(refill(input, 3), (Refill{"c\r\n", 0}));
    EXPECT_EQ(console.requests, (std::vector<std::size_t>{3, 1, 3}));
  }
  {
    SCOPED_TRACE("a Ctrl+Z line comes as the byte itself");
    LineConsole console({u"\x1A\r\n"});
    cp866::TypedUtf16Input input(console);
    EXPECT_EQ(refill(input, 128), (Refill{"\x1A\r\n", 0}));
  }
}

}  // namespace
