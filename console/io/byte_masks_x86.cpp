// The x86 kernels of byte_masks.h, for x86-64 and 32-bit x86 alike. Each
// function is compiled for its own instruction set (the target attribute),
// the rest of the program for the baseline, so the file builds and the
// program starts on any processor of its target; the kernel is called only
// once x86_support() has found its instructions.
//
// The comparisons, alike in each: a byte is at most 32 when the unsigned
// minimum of it and 32 is itself; a digit when it less '0' (wrapping) is at
// most 9 likewise. SSE2 and AVX2 gather a comparison's bytes into bits with
// movemask; AVX-512BW compares into mask registers straight away.

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>

#include "byte_masks_kernels.h"

namespace console::byte_masks::kernels {

void classify_sse2(const char* bytes, std::size_t blocks, Masks* masks) noexcept {
  constexpr std::size_t vector_size = 16;
  const __m128i separators = _mm_set1_epi8(static_cast<char>(last_separator));
  const __m128i mark = _mm_set1_epi8(end_of_input_mark);
  const __m128i zero_digit = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i plus = _mm_set1_epi8('+');
  const __m128i minus = _mm_set1_epi8('-');
  const auto bits = [](__m128i flags) noexcept {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(flags)));
  };
  for (std::size_t block = 0; block < blocks; ++block) {
    std::uint64_t at_most_32 = 0;
    std::uint64_t marks = 0;
    std::uint64_t digits = 0;
    std::uint64_t signs = 0;
    for (std::size_t at = 0; at < bytes_per_word; at += vector_size) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block * bytes_per_word + at));
      const __m128i offset = _mm_sub_epi8(chunk, zero_digit);
      at_most_32 |= bits(_mm_cmpeq_epi8(_mm_min_epu8(chunk, separators), chunk)) << at;
      marks |= bits(_mm_cmpeq_epi8(chunk, mark)) << at;
      digits |= bits(_mm_cmpeq_epi8(_mm_min_epu8(offset, nine), offset)) << at;
      signs |= bits(_mm_or_si128(_mm_cmpeq_epi8(chunk, plus), _mm_cmpeq_epi8(chunk, minus))) << at;
    }
    masks[block] = from_comparisons(at_most_32, marks, digits, signs);
  }
}

__attribute__((target("avx2"))) void classify_avx2(const char* bytes, std::size_t blocks,
                                                   Masks* masks) noexcept {
  constexpr std::size_t vector_size = 32;
  const __m256i separators = _mm256_set1_epi8(static_cast<char>(last_separator));
  const __m256i mark = _mm256_set1_epi8(end_of_input_mark);
  const __m256i zero_digit = _mm256_set1_epi8('0');
  const __m256i nine = _mm256_set1_epi8(9);
  const __m256i plus = _mm256_set1_epi8('+');
  const __m256i minus = _mm256_set1_epi8('-');
  for (std::size_t block = 0; block < blocks; ++block) {
    std::uint64_t at_most_32 = 0;
    std::uint64_t marks = 0;
    std::uint64_t digits = 0;
    std::uint64_t signs = 0;
    for (std::size_t at = 0; at < bytes_per_word; at += vector_size) {
      const __m256i chunk =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + block * bytes_per_word + at));
      const __m256i offset = _mm256_sub_epi8(chunk, zero_digit);
      const __m256i signs_found =
          _mm256_or_si256(_mm256_cmpeq_epi8(chunk, plus), _mm256_cmpeq_epi8(chunk, minus));
      at_most_32 |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(
                        _mm256_cmpeq_epi8(_mm256_min_epu8(chunk, separators), chunk)))}
                    << at;
      marks |= std::uint64_t{static_cast<std::uint32_t>(
                   _mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk, mark)))}
               << at;
      digits |= std::uint64_t{static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(offset, nine), offset)))}
                << at;
      signs |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(signs_found))} << at;
    }
    masks[block] = from_comparisons(at_most_32, marks, digits, signs);
  }
}

__attribute__((target("avx512f,avx512bw"))) void classify_avx512bw(const char* bytes,
                                                                   std::size_t blocks,
                                                                   Masks* masks) noexcept {
  const __m512i separators = _mm512_set1_epi8(static_cast<char>(last_separator));
  const __m512i mark = _mm512_set1_epi8(end_of_input_mark);
  const __m512i zero_digit = _mm512_set1_epi8('0');
  const __m512i nine = _mm512_set1_epi8(9);
  const __m512i plus = _mm512_set1_epi8('+');
  const __m512i minus = _mm512_set1_epi8('-');
  for (std::size_t block = 0; block < blocks; ++block) {
    const __m512i chunk = _mm512_loadu_si512(bytes + block * bytes_per_word);
    const std::uint64_t at_most_32 = _mm512_cmple_epu8_mask(chunk, separators);
    const std::uint64_t marks = _mm512_cmpeq_epi8_mask(chunk, mark);
    const std::uint64_t digits = _mm512_cmple_epu8_mask(_mm512_sub_epi8(chunk, zero_digit), nine);
    const std::uint64_t signs =
        _mm512_cmpeq_epi8_mask(chunk, plus) | _mm512_cmpeq_epi8_mask(chunk, minus);
    masks[block] = from_comparisons(at_most_32, marks, digits, signs);
  }
}

namespace {

// The extended control register 0: which register states the system saves on
// a switch of threads. A processor's AVX registers are no use unless it does.
std::uint64_t saved_register_states() noexcept {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

X86Support ask_processor() noexcept {
  constexpr unsigned sse2_bit = 1U << 26;        // leaf 1, edx
  constexpr unsigned osxsave_bit = 1U << 27;     // leaf 1, ecx: xgetbv is there
  constexpr unsigned avx_bit = 1U << 28;         // leaf 1, ecx
  constexpr unsigned avx2_bit = 1U << 5;         // leaf 7, ebx
  constexpr unsigned avx512f_bit = 1U << 16;     // leaf 7, ebx
  constexpr unsigned avx512bw_bit = 1U << 30;    // leaf 7, ebx
  constexpr unsigned avx512vbmi2_bit = 1U << 6;  // leaf 7, ecx
  constexpr std::uint64_t sse_avx_states = 0x6;  // XMM and the upper YMM halves
  constexpr std::uint64_t avx512_states = 0xE6;  // those, the mask registers, ZMM
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  X86Support support{false, false, false, false};
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return support;
  support.sse2 = (edx & sse2_bit) != 0;
  const bool avx = (ecx & avx_bit) != 0;
  const std::uint64_t states = (ecx & osxsave_bit) != 0 ? saved_register_states() : 0;
  if (!avx || (states & sse_avx_states) != sse_avx_states) return support;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return support;
  support.avx2 = (ebx & avx2_bit) != 0;
  support.avx512bw = support.avx2 && (states & avx512_states) == avx512_states &&
                     (ebx & avx512f_bit) != 0 && (ebx & avx512bw_bit) != 0;
  support.avx512vbmi2 = support.avx512bw && (ecx & avx512vbmi2_bit) != 0;
  return support;
}

}  // namespace

X86Support x86_support() noexcept {
  static const X86Support support = ask_processor();
  return support;
}

}  // namespace console::byte_masks::kernels

#endif
