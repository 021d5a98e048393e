#include "token_map.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char mark = 26;

bool is_token_byte(char byte) { return static_cast<unsigned char>(byte) > 32; }

// The maps' answers recomputed byte by byte, for every starting place.
TEST(TokenMap, FindsTokenBytesAndEndsAsAByteScanDoes) {
  std::mt19937 random(128);
  // Separators, token bytes of both halves of the byte range, and the mark.
  const std::string alphabet = std::string("  \t\r\n\0\x01\x1f", 8) + "! 09-+x\x7f\x80\xff";
  for (int round = 0; round < 3000; ++round) {
    std::array<char, console::TokenMap::capacity> bytes{};
    const bool with_mark = round % 10 == 0;
    for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
    const std::size_t count = round % 4 == 0 ? random() % 129 : 128;
    if (with_mark && count > 0) bytes[random() % count] = mark;
    // Stale bytes past the count must not matter: make them all token bytes.
    for (std::size_t i = count; i < bytes.size(); ++i) bytes[i] = 'z';

    console::TokenMap map;
    const bool mapped = map.build(bytes.data(), count, mark);
    ASSERT_EQ(mapped, !with_mark || count == 0) << "round " << round;
    if (!mapped) {
      EXPECT_EQ(map.runs(), 0U);
      continue;
    }
    // The runs with a mapped end, in order; the starts before each place.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::vector<std::size_t> starts_before(count + 1, 0);
    for (std::size_t at = 0; at < count; ++at) {
      const bool starts = is_token_byte(bytes[at]) && (at == 0 || !is_token_byte(bytes[at - 1]));
      starts_before[at + 1] = starts_before[at] + (starts ? 1 : 0);
      if (!starts) continue;
      std::size_t end = at;
      while (end < count && is_token_byte(bytes[end])) ++end;
      if (end < count) runs.emplace_back(at, end);
    }
    ASSERT_EQ(map.runs(), runs.size()) << "round " << round;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      ASSERT_EQ(map.run_start(k), runs[k].first) << "round " << round << " run " << k;
      ASSERT_EQ(map.run_end(k), runs[k].second) << "round " << round << " run " << k;
    }
    for (std::size_t at = 0; at <= count; ++at) {
      ASSERT_EQ(map.runs_before(at), starts_before[at]) << "round " << round << " at " << at;
      const bool inside =
          at > 0 && at < count && is_token_byte(bytes[at]) && is_token_byte(bytes[at - 1]);
      ASSERT_EQ(map.inside_run(at), inside) << "round " << round << " at " << at;
    }
    for (std::size_t from = 0; from < count; ++from) {
      std::size_t first = from;
      while (first < count && !is_token_byte(bytes[first])) ++first;
      // The bytes past the count are no token bytes of the map's.
      std::size_t gap = from;
      while (gap < count && is_token_byte(bytes[gap])) ++gap;
      ASSERT_EQ(map.first_token_byte(from), first < count ? first : console::TokenMap::none)
          << "round " << round << " from " << from;
      ASSERT_EQ(map.first_gap(from), gap < bytes.size() ? gap : console::TokenMap::none)
          << "round " << round << " from " << from;
    }
  }
}

}  // namespace
