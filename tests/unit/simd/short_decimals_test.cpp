#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "implementation.h"
#include "implementation_rows.h"
#include "short_decimal.h"
#include "short_decimal_model.h"

// Stage 3: runs of tokens read many at a time, by every row this processor
// runs, against each token read by itself digit by digit
// (tests/support/short_decimal_model.h).

namespace short_decimals_test {

using implementation_rows::Row;
using implementation_rows::Stage;
using model::short_decimal_model;

// Tokens at and around every edge: the range's ends, the widths of a lane
// (16 and 8 bytes), signs where they are no sign, other bytes; the bytes next
// to the digits ('/' and ':'), the range's edges in other widths, twelve
// digits and thirteen (the widths of the plain row's words); other bytes
// among the high digits of ten and among the low, and the range's edges in
// twelve digits (the plain row reads the high digits of two runs of up to
// twelve in one word).
const std::vector<std::string>& edge_tokens() {
  static const std::vector<std::string> tokens = {"0",
                                                  "-0",
                                                  "+0",
                                                  "7",
                                                  "-7",
                                                  "+7",
                                                  "2147483647",
                                                  "-2147483648",
                                                  "+2147483647",
                                                  "2147483648",
                                                  "-2147483649",
                                                  "4294967296",
                                                  "9999999999",
                                                  "-9999999999",
                                                  "0000000000000001",
                                                  "-000000000000001",
                                                  "-000002147483648",
                                                  "+000002147483647",
                                                  "-0000000000000001",
                                                  "+0000002147483647",
                                                  "00000000000000001",
                                                  "0000002147483648",
                                                  "9999999999999999",
                                                  "12345678",
                                                  "99999999",
                                                  "00000000",
                                                  "-9999999",
                                                  "+0000001",
                                                  "123456789",
                                                  "-99999999",
                                                  "+12345678",
                                                  "1234567-",
                                                  "+234567a",
                                                  "-------1",
                                                  "+",
                                                  "-",
                                                  "--1",
                                                  "+-1",
                                                  "-+1",
                                                  "1-",
                                                  "1+",
                                                  "12-3",
                                                  "0x1F",
                                                  "$1F",
                                                  "x1",
                                                  "12a",
                                                  "a12",
                                                  "\x80",
                                                  "1\xff",
                                                  "\1771",  // DEL, then 1
                                                  "1.5",
                                                  "1e5",
                                                  "99999999999999999999",
                                                  "-2147483648000",
                                                  "12/3",
                                                  "12:3",
                                                  "/1",
                                                  ":1",
                                                  "1234567/",
                                                  "123456789:",
                                                  "2147483650",
                                                  "-2147483650",
                                                  "2247483647",
                                                  "4294967295",
                                                  "21474836470",
                                                  "+99999999",
                                                  "+123456789",
                                                  "000002147483",
                                                  "-000002147483",
                                                  "0000021474836",
                                                  "999999999999",
                                                  "+00000000000",
                                                  "a234567890",
                                                  "1:34567890",
                                                  "-1/34567890",
                                                  "12345678/0",
                                                  "-123-567890",
                                                  "002147483647",
                                                  "-002147483648",
                                                  "+002147483648",
                                                  "-002147483649"};
  return tokens;
}

std::string random_token(std::mt19937& random) {
  const unsigned kind = random() % 16;
  if (kind == 0) return edge_tokens()[random() % edge_tokens().size()];
  std::string token;
  const unsigned sign = random() % 4;
  if (sign == 1) token += '-';
  if (sign == 2) token += '+';
  // Mostly the lengths of the range, at times up to a lane's width and more.
  const std::size_t digits = kind == 1 ? 11 + random() % 7 : 1 + random() % 10;
  for (std::size_t at = 0; at < digits; ++at) token += static_cast<char>('0' + random() % 10);
  if (kind == 2) token[random() % token.size()] = "x.:/\x80"[random() % 5];
  return token;
}

// A valid token of at most eight bytes, as a keyboard's values mostly are.
std::string short_token(std::mt19937& random) {
  const unsigned sign = random() % 3;
  std::string token = sign == 1 ? "-" : sign == 2 ? "+" : "";
  const std::size_t digits = 1 + random() % (8 - token.size());
  for (std::size_t at = 0; at < digits; ++at) token += static_cast<char>('0' + random() % 10);
  return token;
}

// A valid token of exactly `digits` digits (zeros before a value of fewer), a
// sign at random: its value below 10^digits and below 2^31.
std::string token_of_width(std::mt19937& random, std::size_t digits) {
  constexpr std::uint64_t range = std::uint64_t{1} << 31;
  std::uint64_t below = 1;
  for (std::size_t power = 0; power < digits && below < range; ++power) below *= 10;
  std::string text = std::to_string(random() % std::min(below, range));
  text.insert(0, digits - text.size(), '0');
  const unsigned sign = random() % 3;
  return (sign == 1 ? "-" : sign == 2 ? "+" : "") + text;
}

// A run of tokens laid out after `front` bytes that hold digits and signs the
// kernels must not take, in an allocation of exactly what may be read.
struct Layout {
  std::unique_ptr<char[]> storage;
  const char* base;
  std::vector<std::uint16_t> edges;
  std::vector<std::string> tokens;
};

Layout lay_out(const std::vector<std::string>& tokens, std::size_t front, std::mt19937& random) {
  static const std::string separators[] = {" ", "\r\n", "\t", "\n", "  ", std::string(1, '\0')};
  std::string text;
  std::vector<std::uint16_t> edges;
  for (const std::string& token : tokens) {
    text += separators[random() % std::size(separators)];
    edges.push_back(static_cast<std::uint16_t>(text.size()));
    text += token;
    edges.push_back(static_cast<std::uint16_t>(text.size()));
  }
  text += ' ';
  Layout layout;
  layout.storage =
      std::make_unique<char[]>(front + text.size() + console::simd::short_decimal_reach);
  char* const start = layout.storage.get();
  for (std::size_t at = 0; at < front; ++at) start[at] = "-+9 0"[random() % 5];
  std::memcpy(start + front, text.data(), text.size());
  std::memset(start + front + text.size(), '5', console::simd::short_decimal_reach);
  layout.base = start + front;
  layout.edges = std::move(edges);
  layout.tokens = tokens;
  return layout;
}

void check_reading(Row row, const Layout& layout, std::size_t front) {
  const std::size_t runs = layout.tokens.size();
  std::vector<std::int32_t> expected;
  for (const std::string& token : layout.tokens) {
    const std::optional<std::int32_t> value = short_decimal_model(token);
    if (!value) break;
    expected.push_back(*value);
  }
  std::vector<std::int32_t> values(runs);
  const std::size_t read =
      row->read_short_decimals(layout.base, front, layout.edges.data(), runs, values.data());
  ASSERT_EQ(read, expected.size());
  values.resize(read);
  EXPECT_EQ(values, expected);
}

class ShortDecimalsTable : public testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    if (const auto why = implementation_rows::not_run(GetParam(), {Stage::read_short_decimals})) {
      GTEST_SKIP() << *why;
    }
  }
};

// Every edge token after every count of valid ones before it (so in every
// place of a group of four and of eight), the valid ones of every length and
// sign or all of at most eight bytes, behind fronts from none to past a lane
// (each width a load may reach back: 8, 12 and 16 bytes).
TEST_P(ShortDecimalsTable, StopAtTheFirstTokenThatIsNoShortDecimal) {
  {
    std::mt19937 random(40);
    for (const std::string& last : edge_tokens()) {
      for (std::size_t before = 0; before < 18; ++before) {
        for (const std::size_t front : {0, 1, 3, 5, 7, 8, 9, 11, 12, 15, 16, 17, 40}) {
          const bool all_short = (before + front) % 2 == 0;
          std::vector<std::string> tokens;
          for (std::size_t at = 0; at < before; ++at) {
            tokens.push_back(all_short ? short_token(random) : random_token(random));
          }
          tokens.push_back(last);
          for (std::size_t at = 0; at < 10; ++at) {
            tokens.push_back(all_short ? short_token(random) : random_token(random));
          }
          // The ones before the edge token valid, so that it is reached.
          for (std::size_t at = 0; at < before; ++at) {
            if (!short_decimal_model(tokens[at])) tokens[at] = std::to_string(random() % 2000);
          }
          const Layout layout = lay_out(tokens, front, random);
          SCOPED_TRACE("\"" + last + "\" after " + std::to_string(before) + ", front " +
                       std::to_string(front));
          check_reading(GetParam(), layout, front);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Every edge token in every place of a group of four among valid tokens of
// one width class, so that it meets each lane of each of the group ways the
// row may have: at most eight digits, nine to twelve (where the plain row
// reads the high digits of two runs in one word), thirteen to sixteen.
TEST_P(ShortDecimalsTable, EdgeTokenInEveryPlaceOfAGroupOfOneWidth) {
  struct Widths {
    std::size_t fewest;
    std::size_t most;
  };
  std::mt19937 random(42);
  for (const Widths widths : {Widths{1, 8}, Widths{9, 12}, Widths{13, 16}}) {
    const auto token = [&] {
      return token_of_width(random, widths.fewest + random() % (widths.most - widths.fewest + 1));
    };
    for (const std::string& edge : edge_tokens()) {
      for (std::size_t before = 4; before < 8; ++before) {
        for (const std::size_t front : {0, 16, 40}) {
          std::vector<std::string> tokens;
          for (std::size_t at = 0; at < before; ++at) tokens.push_back(token());
          tokens.push_back(edge);
          for (std::size_t at = 0; at < 8; ++at) tokens.push_back(token());
          const Layout layout = lay_out(tokens, front, random);
          SCOPED_TRACE("\"" + edge + "\" after " + std::to_string(before) + " of " +
                       std::to_string(widths.fewest) + " to " + std::to_string(widths.most) +
                       " digits, front " + std::to_string(front));
          check_reading(GetParam(), layout, front);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Long runs of random tokens, valid for the most part, at every alignment of
// the bytes (every front up to a word).
TEST_P(ShortDecimalsTable, ReadRandomRunsAsTokenByToken) {
  {
    std::mt19937 random(41);
    for (std::size_t front = 0; front < 64; ++front) {
      for (int round = 0; round < 40; ++round) {
        std::vector<std::string> tokens;
        const std::size_t count = random() % 60;
        for (std::size_t at = 0; at < count; ++at) {
          // A third of the rounds a keyboard's values, eight bytes at most.
          std::string token = round % 3 == 1 ? short_token(random) : random_token(random);
          // Mostly valid, so that long runs of groups are read.
          if (round % 2 == 0 && !short_decimal_model(token)) {
            token = std::to_string(-static_cast<long long>(random() % 2147483649U));
          }
          tokens.push_back(token);
        }
        const Layout layout = lay_out(tokens, front, random);
        SCOPED_TRACE("front " + std::to_string(front) + ", round " + std::to_string(round));
        check_reading(GetParam(), layout, front);
        if (HasFatalFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShortDecimalsTable, testing::ValuesIn(implementation_rows::all()),
                         implementation_rows::name<testing::TestParamInfo<Row>>);

}  // namespace short_decimals_test
