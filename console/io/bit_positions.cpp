#include "bit_positions.h"

#include <bit>

namespace console::bit_positions {

#if defined(__x86_64__) || defined(__i386__)
namespace kernels {
std::size_t list_avx512vbmi2(const std::uint64_t* words, std::size_t count,
                             std::uint16_t* places) noexcept;
}  // namespace kernels
#endif

std::size_t list(byte_masks::Kernel kernel, const std::uint64_t* words, std::size_t count,
                 std::uint16_t* places) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  if (kernel == byte_masks::Kernel::avx512vbmi2) {
    return kernels::list_avx512vbmi2(words, count, places);
  }
#else
  static_cast<void>(kernel);
#endif
  std::size_t listed = 0;
  for (std::size_t word = 0; word < count; ++word) {
    const auto first = static_cast<unsigned>(word * 64);
    for (std::uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
      places[listed++] =
          static_cast<std::uint16_t>(first + static_cast<unsigned>(std::countr_zero(bits)));
    }
  }
  return listed;
}

}  // namespace console::bit_positions
