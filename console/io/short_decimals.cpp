#include "short_decimals.h"

#include <algorithm>

#include "integer_reader.h"
#include "short_decimals_kernels.h"

namespace console::short_decimals {
namespace {

// The runs from `first`, one at a time, up to `stop` or the first that is no
// short decimal: where the reading stopped.
std::size_t read_plain(const char* base, const std::uint16_t* edges, std::size_t first,
                       std::size_t stop, std::int32_t* values) noexcept {
  for (std::size_t run = first; run < stop; ++run) {
    const std::size_t start = edges[2 * run];
    const IntegerReading reading = read_short_decimal(base + start, edges[2 * run + 1] - start);
    if (!reading.valid) return run;
    values[run] = static_cast<std::int32_t>(reading.value);
  }
  return stop;
}

}  // namespace

std::size_t read(byte_masks::Kernel kernel, const char* base, std::size_t front,
                 const std::uint16_t* edges, std::size_t runs, std::int32_t* values) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  using Groups = std::size_t (*)(const char*, std::size_t, const std::uint16_t*, std::size_t,
                                 std::int32_t*) noexcept;
  const Groups groups =
      kernel == byte_masks::Kernel::avx512bw || kernel == byte_masks::Kernel::avx512vbmi2
          ? kernels::read_groups_avx512bw
      : kernel == byte_masks::Kernel::avx2 ? kernels::read_pairs_avx2
                                           : nullptr;
  if (groups != nullptr) {
    // Groups while they fit their lanes; a group that does not, the plain way,
    // then on with groups.
    std::size_t done = 0;
    for (;;) {
      done += groups(base, front, edges + 2 * done, runs - done, values + done);
      const std::size_t stop = std::min(runs, done + kernels::group_runs);
      const std::size_t reached = read_plain(base, edges, done, stop, values);
      if (reached < stop || reached == runs) return reached;
      done = reached;
    }
  }
#else
  static_cast<void>(kernel);
#endif
  static_cast<void>(front);
  return read_plain(base, edges, 0, runs, values);
}

}  // namespace console::short_decimals
