// The console's combined statements against the same output made piece by
// piece.

#include "console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "integer_writer.h"
#include "memory_streams.h"

namespace {

using test_streams::MemorySink;
using test_streams::MemorySource;

// An integer line in one must reach the sink exactly as the integer's form
// written as text and then the line end: the same write calls, the same
// bytes, and the error of a failed block write pending at the same point.
TEST(ConsoleLines, IntegerLineGoesOutAsItsFormAndTheLineEnd) {
  for (const bool console_sink : {false, true}) {
    SCOPED_TRACE(console_sink ? "console" : "not a console");
    std::mt19937_64 random(31);
    MemorySource no_input("");
    MemorySink in_one_sink(console_sink);
    MemorySink by_pieces_sink(console_sink);
    console::Console in_one(no_input, in_one_sink);
    console::Console by_pieces(no_input, by_pieces_sink);
    for (int i = 0; i < 3000; ++i) {
      if (i == 2000) {
        in_one_sink.failing_error = 28;
        by_pieces_sink.failing_error = 28;
      }
      // Mostly echo-sized values, now and then one of any length.
      const auto value = i % 7 == 0 ? static_cast<std::int64_t>(random()) >> (random() % 64)
                                    : static_cast<std::int64_t>(random() % 2000) - 1000;
      in_one.write_integer_line(value);
      by_pieces.write(console::integer_form(value).view());
      by_pieces.end_line();
      ASSERT_EQ(in_one.pending_error(), by_pieces.pending_error()) << "line " << i;
    }
    in_one.write_integer_line(std::numeric_limits<std::int64_t>::min());
    by_pieces.write(console::integer_form(std::numeric_limits<std::int64_t>::min()).view());
    by_pieces.end_line();
    EXPECT_EQ(in_one_sink.write_sizes, by_pieces_sink.write_sizes);
    EXPECT_EQ(in_one_sink.written, by_pieces_sink.written);
    EXPECT_EQ(in_one.pending_error(), 28);
  }
}

}  // namespace
