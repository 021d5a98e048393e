// The read-ahead of a regular file against reads straight from the same file:
// the same pieces, the same errors, the same position at the end.

#include "read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "piece_cutter.h"

// Named: the test program is built as one file.
namespace read_ahead_test {

using console::IoResult;
using console::ReadAhead;
using test_streams::PieceCutter;

constexpr std::size_t block = ReadAhead::read_size;
constexpr std::size_t piece = 128;  // the console's read
constexpr std::size_t none = static_cast<std::size_t>(-1);
constexpr int io_error = 5;

// A regular file in memory, with an optional bad spot: a read that reaches it
// gives the bytes before it, a read that starts there fails (as a damaged
// disk block does). Bytes may be added to it later (grow()).
struct MemoryFile {
  std::string bytes;
  std::uint64_t position = 0;
  std::size_t bad_at = none;
  std::string growth;
  int system_reads = 0;

  IoResult read(char* buffer, std::size_t capacity) {
    ++system_reads;
    if (position == bad_at) return {0, io_error};
    std::size_t end = std::min<std::size_t>(bytes.size(), position + capacity);
    if (bad_at != none && position < bad_at) end = std::min(end, bad_at);
    const std::size_t count = position < end ? end - position : 0;
    std::copy_n(bytes.data() + position, count, buffer);
    position += count;
    return {count, 0};
  }

  void grow() {
    bytes += growth;
    growth.clear();
  }
};

// The file the read-ahead under test is bound to (FileAccess takes plain functions).
MemoryFile* bound_file = nullptr;

// How the system reads for the read-ahead: every read in turn (no reader
// thread, as on Windows), a reader thread the system refuses, or one that
// makes the read it is given as soon as it is begun or as late as when it is
// finished (the two ends of what a real thread may do).
enum class Reader { in_turn, refused, reads_at_once, reads_when_finished };
constexpr Reader every_reader[] = {Reader::in_turn, Reader::refused, Reader::reads_at_once,
                                   Reader::reads_when_finished};

const char* name_of(Reader reader) {
  switch (reader) {
    case Reader::in_turn: return "reads in turn";
    case Reader::refused: return "reader thread refused";
    case Reader::reads_at_once: return "reader thread, reads at once";
    case Reader::reads_when_finished: return "reader thread, reads when finished";
  }
  return "";
}

// The stand-in for the reader thread, and every use of the file while a read
// of it is under way (another read, a position set, a second begin, a finish
// of nothing): each one a fault, since the thread's read moves the position.
struct ReaderThread {
  Reader reader = Reader::in_turn;
  bool under_way = false;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  IoResult result{0, 0};
  int begun = 0;
  int clashes = 0;
};
ReaderThread thread;

IoResult read_bound(char* buffer, std::size_t capacity) noexcept {
  if (thread.under_way) ++thread.clashes;
  return bound_file->read(buffer, capacity);
}
int set_bound_position(std::uint64_t position) noexcept {
  if (thread.under_way) ++thread.clashes;
  bound_file->position = position;
  return 0;
}
bool begin_bound(char* buffer, std::size_t capacity) noexcept {
  if (thread.reader == Reader::refused) return false;
  if (thread.under_way) ++thread.clashes;
  thread.under_way = true;
  thread.buffer = buffer;
  thread.capacity = capacity;
  ++thread.begun;
  if (thread.reader == Reader::reads_at_once) thread.result = bound_file->read(buffer, capacity);
  return true;
}
IoResult finish_bound() noexcept {
  if (!thread.under_way) {
    ++thread.clashes;
    return {0, 0};
  }
  thread.under_way = false;
  if (thread.reader == Reader::reads_when_finished) {
    thread.result = bound_file->read(thread.buffer, thread.capacity);
  }
  return thread.result;
}

// The read-ahead bound to the file, with the row's reader.
std::unique_ptr<ReadAhead> bound_read_ahead(MemoryFile& file, Reader reader, std::uint64_t start) {
  bound_file = &file;
  thread = ReaderThread{};
  thread.reader = reader;
  platform::FileAccess access{read_bound, set_bound_position};
  if (reader != Reader::in_turn) {
    access.begin_read = begin_bound;
    access.finish_read = finish_bound;
  }
  return std::make_unique<ReadAhead>(access, start);
}

struct Case {
  const char* name;
  std::size_t size;
  std::size_t start;
  std::size_t reads;  // how many reads the console makes before it ends (none: to the end)
  std::size_t bad_at = none;
  std::size_t growth = 0;
};

MemoryFile make_file(const Case& row) {
  MemoryFile file;
  for (std::size_t i = 0; i < row.size; ++i) file.bytes += static_cast<char>('0' + i * 7 % 71);
  file.position = row.start;
  file.bad_at = row.bad_at;
  file.growth.assign(row.growth, 'g');
  return file;
}

// One read as the console sees it: the count, the error and the bytes.
struct Seen {
  std::size_t count;
  int error;
  std::string bytes;
  bool operator==(const Seen&) const = default;
};

// The console's reads: until the given number is made, or two in a row give
// nothing (the end, or a failure the console asks about again). Once the
// console has seen the end, the file grows (if the row says so): another
// program appends to it.
template <typename Read>
std::vector<Seen> console_reads(const Case& row, MemoryFile& file, Read read) {
  std::vector<Seen> seen;
  int empty_in_a_row = 0;
  while (seen.size() < row.reads && empty_in_a_row < 2) {
    char buffer[piece];
    const IoResult got = read(buffer, piece);
    seen.push_back({got.count, got.error, std::string(buffer, got.count)});
    empty_in_a_row = got.count == 0 ? empty_in_a_row + 1 : 0;
    if (got.count == 0 && got.error == 0 && !file.growth.empty()) {
      file.grow();
      empty_in_a_row = 0;
    }
  }
  return seen;
}

void check(const Case& row, Reader reader) {
  SCOPED_TRACE(std::string(row.name) + ", " + name_of(reader));
  MemoryFile direct = make_file(row);
  const std::vector<Seen> expected = console_reads(
      row, direct,
      [&](char* buffer, std::size_t capacity) { return direct.read(buffer, capacity); });

  // All the block holds at once (pieces()), cut into pieces by the reader,
  // which gives back those it has not used when it stops.
  MemoryFile file = make_file(row);
  auto ahead = bound_read_ahead(file, reader, row.start);
  PieceCutter cutter(*ahead);
  const std::vector<Seen> seen = console_reads(row, file, std::ref(cutter));
  EXPECT_TRUE(cutter.in_place || row.bad_at != none);
  cutter.give_back_rest();
  ASSERT_EQ(ahead->put_in_place(), 0);
  EXPECT_FALSE(thread.under_way);
  ahead.reset();
  bound_file = nullptr;

  EXPECT_EQ(seen, expected);
  EXPECT_EQ(file.position, direct.position);
  EXPECT_EQ(thread.clashes, 0);
  // A file of two blocks past the start, read to its end, uses the thread.
  const bool thread_used = reader == Reader::reads_at_once || reader == Reader::reads_when_finished;
  if (thread_used && row.reads == none && row.bad_at == none && row.size >= row.start + 2 * block) {
    EXPECT_GT(thread.begun, 0);
  }
}

void check(const Case& row) {
  for (const Reader reader : every_reader) check(row, reader);
}

TEST(ReadAhead, GivesThePiecesOfDirectReadsToTheEnd) {
  const Case rows[] = {
      {"empty file", 0, 0, none},
      {"under one piece", 100, 0, none},
      {"exactly one piece", piece, 0, none},
      {"one piece and a byte", piece + 1, 0, none},
      {"a block less a byte", block - 1, 0, none},
      {"exactly a block", block, 0, none},
      {"a block and a byte", block + 1, 0, none},
      {"blocks and pieces, cut off a piece", 3 * block + 5 * piece + 17, 0, none},
      {"a block whose end splits a piece", 2 * block + 77, 50, none},
      {"a start that is not 0", 1000, 333, none},
      {"a start at the end", 1000, 1000, none},
      {"a start beyond the end", 1000, 2000, none},
  };
  for (const Case& row : rows) check(row);
}

TEST(ReadAhead, PutsThePositionBackWhereDirectReadsStopped) {
  const Case rows[] = {
      {"no read at all", 5000, 0, 0},
      {"one read", 5000, 0, 1},
      {"one read from a later start", 5000, 4000, 1},
      {"just past a block", 3 * block, 0, block / piece + 1},
      {"mid-way through the second block", 3 * block, 7, block / piece + 300},
      {"the read that meets the end", 1000, 0, 8},
  };
  for (const Case& row : rows) check(row);
}

TEST(ReadAhead, FailsWhereDirectReadsFail) {
  const Case rows[] = {
      {"bad from the start", 5000, 0, 10, 0},
      {"bad in the first piece", 5000, 0, 10, 50},
      {"bad on a piece's edge", 5000, 0, 10, 3 * piece},
      {"bad well past the pieces read", 5 * block, 0, 20, 4 * block + 9},
      {"bad past the first block, read up to it", 3 * block, 0, none, block + 300},
      {"bad after a start that is not 0", 3 * block, 1001, none, 2 * block},
  };
  for (const Case& row : rows) check(row);
}

// Only a read of 0 bytes is the end, and the end is not kept: the next read
// asks the file again.
TEST(ReadAhead, ReadsAgainAfterTheEndAsDirectReadsDo) {
  const Case rows[] = {
      {"a file that grows at its end", 300, 0, none, none, 500},
      {"an empty file that grows", 0, 0, none, none, 10},
  };
  for (const Case& row : rows) check(row);
}

TEST(ReadAhead, AsksTheSystemOncePerBlock) {
  for (const Reader reader : every_reader) {
    SCOPED_TRACE(name_of(reader));
    const Case row{"", 10 * block, 0, none};
    MemoryFile file = make_file(row);
    auto ahead = bound_read_ahead(file, reader, 0);
    PieceCutter cutter(*ahead);
    console_reads(row, file, std::ref(cutter));
    const int system_reads = file.system_reads;
    cutter.give_back_rest();
    ASSERT_EQ(ahead->put_in_place(), 0);
    ahead.reset();
    bound_file = nullptr;
    EXPECT_EQ(file.position, 10 * block);
    EXPECT_LE(system_reads, 10 + 2);
  }
}

// A read-ahead that ends with the next block's read under way finishes it
// before its storage goes: the reading ended, or the read-ahead dropped
// without ending it.
TEST(ReadAhead, FinishesTheReadUnderWay) {
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended ? "ended" : "dropped");
    const Case row{"", 5 * block, 0, 10};
    MemoryFile file = make_file(row);
    auto ahead = bound_read_ahead(file, Reader::reads_when_finished, 0);
    PieceCutter cutter(*ahead);
    console_reads(row, file, std::ref(cutter));
    EXPECT_TRUE(thread.under_way);
    if (ended) {
      cutter.give_back_rest();
      ASSERT_EQ(ahead->put_in_place(), 0);
      EXPECT_FALSE(thread.under_way);
      EXPECT_EQ(file.position, 10 * piece);
    }
    ahead.reset();
    bound_file = nullptr;
    EXPECT_FALSE(thread.under_way);
    EXPECT_EQ(thread.clashes, 0);
  }
}

}  // namespace read_ahead_test
