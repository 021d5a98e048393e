#pragma once

// What every peer of the benchmark does around its own reading of a number:
// the count, the mode (only keyboard filling, 1, is done), the elements, and
// the mean of the elements from the first minimum to the first maximum with
// two decimals. The peers differ only in how they read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The mean of the elements from the first minimum to the first maximum,
// whichever comes first, summed without wrapping.
inline double span_mean(const std::vector<int>& elements) {
  const auto first_min = std::min_element(elements.begin(), elements.end());
  const auto first_max = std::max_element(elements.begin(), elements.end());
  const auto low = std::min(first_min, first_max);
  const auto high = std::max(first_min, first_max);
  std::int64_t sum = 0;
  for (auto it = low; it <= high; ++it) sum += *it;
  return static_cast<double>(sum) / static_cast<double>(high - low + 1);
}

// The dialogue through stdio, each number read by `read_int`; the exit code.
template <class ReadInt>
int peer_dialogue(ReadInt read_int) {
  std::puts("count?");
  const int count = read_int();
  std::puts("mode?");
  const int mode = read_int();
  if (count <= 0 || mode != 1) return 1;
  std::vector<int> elements(static_cast<std::size_t>(count));
  std::puts("elements?");
  for (int& element : elements) element = read_int();
  std::printf("mean = %.2f\n", span_mean(elements));
  return 0;
}
