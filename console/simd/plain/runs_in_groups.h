#pragma once

// What the stage-3 forms that read four runs at a time share (the plain row's
// words, the sse2 row's registers): the size of a group, and the loop that
// reads groups while they hold four short decimals and a group that does not
// one run at a time (plain::read_short_decimals), then goes on with groups.
// Each form reads a run's digits and sign its own way.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "plain_kernels.h"

namespace console::simd::plain {

constexpr std::size_t group_runs = 4;

// Groups while `read_groups` takes them (it reads whole groups of four from
// the first, while each is four short decimals, and says how many runs it
// read); a group it does not take, one run at a time; then on with groups.
template <std::size_t (*read_groups)(const char*, std::size_t, const std::uint16_t*, std::size_t,
                                     std::int32_t*) noexcept>
std::size_t read_in_groups(const char* base, std::size_t front, const std::uint16_t* edges,
                           std::size_t runs, std::int32_t* values) noexcept {
  std::size_t done = 0;
  for (;;) {
    done += read_groups(base, front, edges + 2 * done, runs - done, values + done);
    const std::size_t stop = std::min(runs, done + group_runs);
    const std::size_t reached =
        done + read_short_decimals(base, front, edges + 2 * done, stop - done, values + done);
    if (reached < stop || reached == runs) return reached;
    done = reached;
  }
}

}  // namespace console::simd::plain
