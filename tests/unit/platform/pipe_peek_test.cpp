// The peek of a pipe against 128-byte reads straight from the same pipe: the
// same pieces, and the pipe left holding the same bytes, whenever the program
// ends, with the bytes it has handed out taken no later than when the peeked
// block is used up.

#include "pipe_peek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Named: the test program is built as one file, beside read_ahead_test.cpp.
namespace pipe_peek_test {

using platform::InputView;
using platform::IoResult;
using platform::PipePeek;

constexpr std::size_t block = PipePeek::block_size;
constexpr std::size_t piece = 128;  // the console's read
constexpr int io_error = 5;

// A pipe in memory whose writer adds one piece of data at a time, only when
// the pipe is empty and a reader waits (a peek that waits, or a read), until
// its pieces run out: then the pipe is at its end. A peek that does not wait
// (as on Windows) says the pipe is empty instead. `peek_error` makes every
// peek fail (a pipe that cannot be peeked), `take_error` every take.
struct MemoryPipe {
  std::deque<std::string> writes;
  std::string held;  // from `first` on
  std::size_t first = 0;
  bool peek_waits = true;
  int peek_error = 0;
  int take_error = 0;
  int peeks = 0;
  int reads = 0;

  void wait() {
    if (holding() == 0 && !writes.empty()) {
      held = writes.front();
      first = 0;
      writes.pop_front();
    }
  }
  std::size_t holding() const { return held.size() - first; }
  std::size_t remove(std::size_t count) {
    count = std::min(count, holding());
    first += count;
    return count;
  }
  IoResult peek(char* buffer, std::size_t capacity) {
    ++peeks;
    if (peek_error != 0) return {0, peek_error};
    if (peek_waits) wait();
    const std::size_t count = std::min(capacity, holding());
    std::copy_n(held.data() + first, count, buffer);
    return {count, 0};
  }
  IoResult read(char* buffer, std::size_t capacity) {
    ++reads;
    wait();
    const std::size_t count = std::min(capacity, holding());
    std::copy_n(held.data() + first, count, buffer);
    remove(count);
    return {count, 0};
  }
  int take(std::size_t count) {
    if (take_error != 0) return take_error;
    EXPECT_EQ(remove(count), count);
    return 0;
  }
  // What a reader after the program finds.
  std::string rest() const {
    std::string all = held.substr(first);
    for (const std::string& write : writes) all += write;
    return all;
  }
};

// The pipe the peek under test is bound to (PipeAccess takes plain functions).
MemoryPipe* bound_pipe = nullptr;

IoResult peek_bound(char* buffer, std::size_t capacity) noexcept {
  return bound_pipe->peek(buffer, capacity);
}
IoResult read_bound(char* buffer, std::size_t capacity) noexcept {
  return bound_pipe->read(buffer, capacity);
}
int take_bound(std::size_t count) noexcept { return bound_pipe->take(count); }

// One read as the console sees it.
struct Seen {
  std::size_t count;
  int error;
  std::string bytes;
  bool operator==(const Seen&) const = default;
};

MemoryPipe make_pipe(const std::vector<std::size_t>& writes) {
  MemoryPipe pipe;
  std::size_t made = 0;
  for (const std::size_t size : writes) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i, ++made) bytes += static_cast<char>('0' + made * 7 % 71);
    pipe.writes.push_back(bytes);
  }
  return pipe;
}

// `reads` reads of 128 bytes straight from the pipe (or until the end).
std::vector<Seen> direct_reads(MemoryPipe& pipe, std::size_t reads) {
  std::vector<Seen> seen;
  while (seen.size() < reads) {
    char buffer[piece];
    const IoResult got = pipe.read(buffer, piece);
    seen.push_back({got.count, got.error, std::string(buffer, got.count)});
    if (got.count == 0) break;
  }
  return seen;
}

struct Case {
  const char* name;
  std::vector<std::size_t> writes;  // the sizes of the writer's pieces
  std::size_t reads;                // the console's reads before it ends
};

// The peek, read after read, against the direct reads: the same pieces; the
// bytes handed out and not taken are never more than a block and none once a
// block is used up; and settle() leaves the pipe as the direct reads did.
void check(const Case& row, bool peek_waits) {
  SCOPED_TRACE(std::string(row.name) + (peek_waits ? ", waiting peek" : ", peek that says empty"));
  MemoryPipe direct = make_pipe(row.writes);
  const std::vector<Seen> expected = direct_reads(direct, row.reads);

  // The pieces one at a time in place (view()), and all the block holds at
  // once (pieces()), cut into pieces by the reader, which gives back those it
  // has not used when it stops.
  for (const bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "all pieces at once" : "one piece a view");
    MemoryPipe pipe = make_pipe(row.writes);
    pipe.peek_waits = peek_waits;
    bound_pipe = &pipe;
    auto peek =
        std::make_unique<PipePeek>(platform::PipeAccess{peek_bound, read_bound, take_bound});
    char own[platform::input_view_reach];
    InputView pending{own, 0, 0};
    std::vector<Seen> seen;
    while (seen.size() < row.reads) {
      if (pending.count == 0) {
        pending = at_once ? peek->pieces(own, piece) : peek->view(own, piece);
        if (pending.count == 0) {
          seen.push_back({0, pending.error, ""});
          break;
        }
      }
      const std::size_t count = std::min(piece, pending.count);
      seen.push_back({count, 0, std::string(pending.bytes, count)});
      pending.bytes += count;
      pending.count -= count;
      ASSERT_LE(peek->handed_out() - peek->taken(), block);
      // A pipe that holds nothing more than was handed out has nothing owed
      // (one piece a view: the block is taken as its last piece goes).
      if (!at_once && pipe.holding() == peek->handed_out() - peek->taken()) {
        EXPECT_EQ(peek->handed_out(), peek->taken());
      }
    }
    if (pending.count > 0) peek->give_back(pending.count);
    ASSERT_TRUE(peek->settle());
    bound_pipe = nullptr;

    EXPECT_EQ(seen, expected);
    EXPECT_EQ(pipe.rest(), direct.rest());
    EXPECT_EQ(peek->handed_out(), peek->taken());
  }
}

constexpr std::size_t all = static_cast<std::size_t>(-1);

TEST(PipePeek, GivesThePiecesOfDirectReadsAndLeavesTheSameRest) {
  const Case rows[] = {
      {"an empty pipe at its end", {}, all},
      {"one write under a piece", {100}, all},
      {"one write of a piece", {piece}, all},
      {"one write of a piece and a byte", {piece + 1}, all},
      {"one write of a block", {block}, all},
      {"one write of a block and a piece and a byte", {block + piece + 1}, all},
      {"lines written one by one", {7, 3, 130, 1, 256, 2}, all},
      {"large and small writes", {3 * block + 5, 70000, 1, piece * 9, 65536}, all},
      {"ending before the first read", {5000}, 0},
      {"ending after one read", {5000}, 1},
      {"ending mid-way through a write", {5000, 300}, 20},
      {"ending on a write's last piece", {1000, 300}, 8},
      {"ending mid-way through the second block", {3 * block}, block / piece + 300},
      {"ending just after a block", {3 * block}, block / piece},
  };
  for (const bool peek_waits : {true, false}) {
    for (const Case& row : rows) check(row, peek_waits);
  }
}

TEST(PipePeek, RandomWritesAndEnds) {
  std::mt19937 random(2812);
  for (int round = 0; round < 200; ++round) {
    Case row{"random", {}, 1 + random() % 3000};
    const int writes = static_cast<int>(random() % 12);
    for (int i = 0; i < writes; ++i) {
      const unsigned kind = random() % 4;
      row.writes.push_back(kind == 0   ? 1 + random() % 200
                           : kind == 1 ? piece * (1 + random() % 100)
                                       : 1 + random() % 200000);
    }
    check(row, random() % 2 == 0);
  }
}

// Peeks that get all they ask for double in size up to a block; each block
// peeked is taken once.
TEST(PipePeek, PeeksGrowToABlockAndEachIsTakenOnce) {
  constexpr std::size_t size = 5 * block + 1000;
  std::vector<std::size_t> expected_peeks;
  for (std::size_t left = size, peek = PipePeek::first_peek_size; left > 0;) {
    expected_peeks.push_back(std::min(left, peek));
    left -= expected_peeks.back();
    peek = std::min(2 * peek, block);
  }
  EXPECT_EQ(expected_peeks.front(), 64U << 10);
  MemoryPipe pipe = make_pipe({size});
  bound_pipe = &pipe;
  int takes = 0;
  auto peek = std::make_unique<PipePeek>(platform::PipeAccess{
      peek_bound, read_bound, [](std::size_t count) noexcept { return bound_pipe->take(count); }});
  char buffer[platform::input_view_reach];
  std::size_t handed = 0;
  std::vector<std::size_t> views;
  for (;;) {
    const std::uint64_t taken_before = peek->taken();
    const InputView got = peek->pieces(buffer, piece);
    // A block is taken when the next one is asked for.
    if (peek->taken() != taken_before) ++takes;
    if (got.count == 0) break;
    // In place: a view of the block, not the caller's buffer.
    EXPECT_NE(got.bytes, buffer);
    handed += got.count;
    views.push_back(got.count);
  }
  bound_pipe = nullptr;
  EXPECT_EQ(handed, size);
  EXPECT_EQ(views, expected_peeks);
  EXPECT_EQ(pipe.peeks, static_cast<int>(expected_peeks.size()) + 1);  // then the end
  EXPECT_EQ(pipe.reads, 1);                                            // the end, read straight
  EXPECT_EQ(takes, static_cast<int>(expected_peeks.size()));
}

TEST(PipePeek, PipeThatCannotBePeekedIsReadStraight) {
  MemoryPipe direct = make_pipe({300, 5000});
  const std::vector<Seen> expected = direct_reads(direct, all);
  MemoryPipe pipe = make_pipe({300, 5000});
  pipe.peek_error = io_error;
  bound_pipe = &pipe;
  auto peek = std::make_unique<PipePeek>(platform::PipeAccess{peek_bound, read_bound, take_bound});
  std::vector<Seen> seen;
  for (;;) {
    char buffer[platform::input_view_reach];
    const InputView got = peek->view(buffer, piece);
    seen.push_back({got.count, got.error, std::string(got.bytes, got.count)});
    if (got.count == 0) break;
  }
  bound_pipe = nullptr;
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(pipe.peeks, 1);
}

// Bytes handed out that cannot be taken stay in the pipe: reading on would
// give them twice, so every later read fails.
TEST(PipePeek, FailedTakeFailsEveryLaterRead) {
  MemoryPipe pipe = make_pipe({300});
  pipe.take_error = io_error;
  bound_pipe = &pipe;
  auto peek = std::make_unique<PipePeek>(platform::PipeAccess{peek_bound, read_bound, take_bound});
  char buffer[platform::input_view_reach];
  EXPECT_EQ(peek->view(buffer, piece).count, piece);
  EXPECT_EQ(peek->view(buffer, piece).count, piece);
  EXPECT_EQ(peek->view(buffer, piece).count, 300 - 2 * piece);  // the take fails here
  const InputView after = peek->view(buffer, piece);
  EXPECT_EQ(after.count, 0U);
  EXPECT_EQ(after.error, io_error);
  EXPECT_FALSE(peek->settle());
  bound_pipe = nullptr;
}

}  // namespace pipe_peek_test
