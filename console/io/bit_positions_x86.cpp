// The x86 kernel of bit_positions.h, compiled for AVX-512BW and VBMI2 alone
// (the target attribute), the rest of the program for the baseline; it is
// called only on a processor that has both (byte_masks::kernel_runs_here()).

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

// GCC 12's AVX-512 intrinsics start their results from an undefined register
// (_mm512_undefined_epi32()), which it then takes for a value read unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace console::bit_positions::kernels {
namespace {

constexpr std::size_t half_word = 32;

// The numbers of a word's bits.
// clang-format off
alignas(64) constexpr char bit_numbers[64] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
// clang-format on

}  // namespace

__attribute__((target("avx512bw,avx512vbmi2"))) std::size_t list_avx512vbmi2(
    const std::uint64_t* words, std::size_t count, std::uint16_t* places) noexcept {
  const __m512i numbers = _mm512_load_si512(bit_numbers);
  std::size_t listed = 0;
  for (std::size_t word = 0; word < count; ++word) {
    const std::uint64_t bits = words[word];
    const __m512i place = _mm512_set1_epi16(static_cast<short>(word * 64));
    const __m512i set = _mm512_maskz_compress_epi8(bits, numbers);
    _mm512_storeu_si512(places + listed,
                        _mm512_add_epi16(place, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(set))));
    const auto set_count = static_cast<std::size_t>(std::popcount(bits));
    if (set_count > half_word) {
      _mm512_storeu_si512(
          places + listed + half_word,
          _mm512_add_epi16(place, _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(set, 1))));
    }
    listed += set_count;
  }
  return listed;
}

}  // namespace console::bit_positions::kernels

#endif
