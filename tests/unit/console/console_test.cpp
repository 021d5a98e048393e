// The console's combined statements against the same output made piece by
// piece.

#include "console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "integer_writer.h"
#include "memory_streams.h"
#include "output_expectations.h"

namespace {

using test_streams::MemorySink;
using test_streams::MemorySource;
using test_streams::refill;
using test_streams::Step;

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
    EXPECT_OUTPUT_EQ(in_one_sink.written, by_pieces_sink.written);
    EXPECT_EQ(in_one.pending_error(), 28);
  }
}

// Array elements as the program reads them, each followed by its check: every
// value must come out as the number it was written from, wherever the refills
// cut the text (the first refill takes 1 to 128 bytes, the rest 128 each), on
// the in-line way and across refills alike. Written with a sign or leading
// zeros now and then, around the sixteen digits read in line too; the last
// token is out of range and must give 0 and the pending code 106.
TEST(ConsoleElements, ReadAsWrittenWhereverRefillsCutThem) {
  std::mt19937_64 random(1912);
  std::vector<std::int32_t> values = {2147483647, -2147483647 - 1, 0, -1, 7};
  while (values.size() < 300) values.push_back(static_cast<std::int32_t>(random()));
  std::string text = "  ";
  for (const std::int32_t value : values) {
    const auto magnitude = static_cast<std::uint32_t>(value < 0 ? 0U - value : value);
    std::string token = value < 0 ? "-" : (random() % 4 == 0 ? "+" : "");
    if (random() % 4 == 0) token += std::string(random() % 20, '0');
    token += std::to_string(magnitude);
    text += token;
    text += random() % 3 == 0 ? "\r\n" : " ";
  }
  text += "2147483648\r\n";
  for (std::size_t first = 1; first <= 128; ++first) {
    SCOPED_TRACE("first refill " + std::to_string(first));
    std::vector<Step> steps{refill(std::string_view(text).substr(0, first))};
    for (std::size_t at = first; at < text.size(); at += 128) {
      steps.push_back(refill(std::string_view(text).substr(at, 128)));
    }
    MemorySource source(std::move(steps));
    MemorySink sink(false);
    console::Console con(source, sink);
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_EQ(con.read_int32(), values[i]) << "element " << i;
      ASSERT_EQ(con.pending_error(), 0) << "element " << i;
    }
    EXPECT_EQ(con.read_int32(), 0);
    EXPECT_EQ(con.pending_error(), 106);
  }
}

}  // namespace
