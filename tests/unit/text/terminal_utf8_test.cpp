#include "terminal_utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "cp866.h"

#ifndef _WIN32
#include <iconv.h>
#endif

namespace {

using terminal_utf8::TypedLineReader;

std::string utf8_of(const std::string& cp866_bytes) {
  std::string out(cp866_bytes.size() * terminal_utf8::max_utf8_length, '\0');
  out.resize(static_cast<std::size_t>(
      terminal_utf8::cp866_to_utf8(cp866_bytes.data(), cp866_bytes.size(), out.data()) -
      out.data()));
  return out;
}

#ifndef _WIN32
// The system's converter, an independent source for the whole code page.
std::string system_utf8(const std::string& cp866_bytes) {
  const iconv_t converter = iconv_open("UTF-8", "CP866");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = cp866_bytes;
  std::string out(in.size() * 4, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - out_left);
  return out;
}

TEST(TerminalUtf8, EveryByteIsShownAsTheSystemsCharacter) {
  if (system_utf8("A") != "A") GTEST_SKIP() << "the system has no CP866 converter";
  for (unsigned byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(utf8_of(one), system_utf8(one)) << "byte " << byte;
  }
}
#endif

// The box character of № and the letters of the title, as a Russian console shows them.
TEST(TerminalUtf8, TitleReadsInCyrillic) {
  EXPECT_EQ(utf8_of("\x8B\xA0\xA1\xAE\xE0\xA0\xE2\xAE\xE0\xAD\xA0\xEF \xB9\x31\r\n"),
            "Лабораторная ╣1\r\n");
}

TEST(TerminalUtf8, ShortWriteCountsTheBytesWrittenWhole) {
  const std::string bytes = "a\x8B\xB9z";  // forms of 1, 2, 3 and 1 bytes
  const std::size_t whole_after[] = {0, 1, 1, 2, 2, 2, 3, 4};
  for (std::size_t written = 0; written < std::size(whole_after); ++written) {
    EXPECT_EQ(terminal_utf8::bytes_written_whole(bytes.data(), bytes.size(), written),
              whole_after[written])
        << written << " bytes written";
  }
}

// A terminal in canonical mode: each typed line (with its LF, or without one
// when Ctrl+D sent it) is handed out in reads of at most the size asked for;
// an empty entry is Ctrl+D at the start of a line, a read of 0 bytes. Each
// line is typed once the one before it has been read whole: the terminal holds
// more only while a line is read in parts.
// A read from the terminal: the bytes it gave and its error number.
struct TerminalRead {
  std::size_t count;
  int error;
};

class TypedTerminal {
 public:
  explicit TypedTerminal(std::vector<std::string> lines) : lines_(lines.begin(), lines.end()) {}

  TerminalRead read(char* buffer, std::size_t capacity) {
    ++reads_;
    if (lines_.empty()) return {0, 0};
    std::string& line = lines_.front();
    const std::size_t count = std::min(capacity, line.size());
    line.copy(buffer, count);
    line.erase(0, count);
    in_line_ = !line.empty();
    if (!in_line_) lines_.pop_front();
    return {count, 0};
  }

  bool holds_more() const { return in_line_; }

  std::size_t reads() const { return reads_; }

 private:
  std::deque<std::string> lines_;
  std::size_t reads_ = 0;
  bool in_line_ = false;
};

std::vector<std::string> refills(TypedTerminal& terminal, std::size_t capacity, int count) {
  TypedLineReader reader;
  std::vector<std::string> got;
  for (int i = 0; i < count; ++i) {
    char buffer[TypedLineReader::max_capacity];
    const TerminalRead result = reader.refill(
        [&](char* raw, std::size_t raw_capacity) { return terminal.read(raw, raw_capacity); },
        [&] { return terminal.holds_more(); }, buffer, capacity);
    EXPECT_EQ(result.error, 0);
    got.emplace_back(buffer, result.count);
  }
  return got;
}

// The UTF-8 form of a character, written out by the rules of the encoding.
std::string encoded(char32_t character) {
  std::string form;
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  const int continuations = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
  const unsigned lead_marks[] = {0, 0xC0, 0xE0, 0xF0};
  form += static_cast<char>(lead_marks[continuations] | (character >> (6 * continuations)));
  for (int at = continuations - 1; at >= 0; --at) {
    form += static_cast<char>(0x80 | ((character >> (6 * at)) & 0x3F));
  }
  return form;
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Rows: what is typed, and each refill that should come of it, in CP866.
TEST(TerminalUtf8, RefillsAreTypedLinesInCp866) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::vector<std::string> refills;
  };
  const Case cases[] = {
      {"letters", {"привет 12\n"}, {"\xAF\xE0\xA8\xA2\xA5\xE2 12\n"}},
      {"one line a refill", {"\xD0\x96\n", "\xD0\xB6\n"}, {"\x86\n", "\xA6\n"}},
      {"empty lines", {"\n", "\n"}, {"\n", "\n"}},
      {"box characters and signs", {"╣№°■\n"}, {"\xB9\xFC\xF8\xFE\n"}},
      {"no CP866 form", {"€😀x\n"}, {"??x\n"}},
      {"malformed", {"\xC0\xAF\xD0 \xE2\x95\n"}, {"??? ?\n"}},
      {"overlong and surrogate", {"\xE0\x80\xAF\xED\xA0\x80\n"}, {"??\n"}},
      // A line over 128 bytes after the conversion: its first 128, then the rest.
      {"long Cyrillic line",
       {repeated("ж", 200) + "\n"},
       {repeated("\xA6", 128), repeated("\xA6", 72) + "\n"}},
      {"long ASCII line",
       {std::string(300, 'x') + "\n"},
       {std::string(128, 'x'), std::string(128, 'x'), std::string(44, 'x') + "\n"}},
      // 200 Cyrillic bytes are 100 converted ones: one refill.
      {"long in UTF-8, short in CP866",
       {repeated("ж", 100) + "\n"},
       {repeated("\xA6", 100) + "\n"}},
      // Ctrl+D sends what is typed so far, Ctrl+D at a line's start is the end.
      {"Ctrl+D after part of a line", {"жx", "y\n"}, {"\xA6x", "y\n"}},
      {"Ctrl+D after part of a character", {"\xD0", "\xB6\n"}, {"?", "?\n"}},
      {"Ctrl+D at the start of a line", {"1\n", "", "2\n"}, {"1\n", "", "2\n"}},
      // A piece that Ctrl+D sends is a refill of its own, also when it fills
      // every read asked of the terminal: 128 bytes, then 192 (128 and 64).
      {"Ctrl+D after a piece of one full read",
       {"1 2 3" + std::string(121, ' ') + "Ж", "4\n"},
       {"1 2 3" + std::string(121, ' ') + "\x86", "4\n"}},
      {"Ctrl+D after a piece of two full reads",
       {repeated("ж", 96), "4\n"},
       {repeated("\xA6", 96), "4\n"}},
  };
  for (const Case& c : cases) {
    TypedTerminal terminal(c.typed);
    EXPECT_EQ(refills(terminal, TypedLineReader::max_capacity, static_cast<int>(c.refills.size())),
              c.refills)
        << c.name;
  }
}

// Lines of random characters typed and read at every refill size: the refills
// together are the lines in CP866, nothing lost or added; each ends a line or
// is exactly as long as allowed; no refill waits for a line beyond its own.
TEST(TerminalUtf8, RandomLinesAtEveryRefillSize) {
  const std::u32string others = U"€😀Ω";  // characters that CP866 lacks
  std::mt19937 random(866);
  for (std::size_t capacity = 1; capacity <= TypedLineReader::max_capacity; ++capacity) {
    std::vector<std::string> typed;
    std::string expected;
    for (int line = 0; line < 4; ++line) {
      std::string text;
      const std::size_t length = random() % 300;
      for (std::size_t i = 0; i < length; ++i) {
        const unsigned pick = random() % 20;
        char32_t character = 0;
        unsigned char byte = 0;
        if (pick < 6) {
          byte = static_cast<unsigned char>(' ' + random() % 95);
          character = byte;
        } else if (pick < 19) {
          byte = static_cast<unsigned char>(0x80 + random() % 128);
          character = cp866::to_unicode(byte);
        } else {
          character = others[random() % others.size()];
          byte = '?';
        }
        expected += static_cast<char>(byte);
        text += encoded(character);
      }
      typed.push_back(text + "\n");
      expected += '\n';
    }
    TypedTerminal terminal(typed);
    TypedLineReader reader;
    std::string got;
    for (int lines_done = 0; lines_done < 4;) {
      char buffer[TypedLineReader::max_capacity];
      const TerminalRead result = reader.refill(
          [&](char* raw, std::size_t raw_capacity) { return terminal.read(raw, raw_capacity); },
          [&] { return terminal.holds_more(); }, buffer, capacity);
      ASSERT_GT(result.count, 0U);
      ASSERT_LE(result.count, capacity);
      const std::string refill(buffer, result.count);
      ASSERT_TRUE(refill.back() == '\n' || refill.size() == capacity) << capacity;
      ASSERT_EQ(refill.find('\n'), refill.back() == '\n' ? refill.size() - 1 : std::string::npos);
      if (refill.back() == '\n') ++lines_done;
      got += refill;
    }
    EXPECT_EQ(got, expected) << "refills of " << capacity;
  }
}

}  // namespace
