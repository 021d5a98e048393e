#pragma once

// The kernels behind byte_masks.h, each classifying whole 64-byte blocks, and
// what they share. Only byte_masks.cpp and the kernels' own files see this.

#include <cstddef>
#include <cstdint>

#include "byte_masks.h"

namespace console::byte_masks::kernels {

// Classifies `blocks` whole blocks from `bytes` into masks[0 .. blocks - 1].
using ClassifyBlocks = void (*)(const char* bytes, std::size_t blocks, Masks* masks) noexcept;

constexpr unsigned char last_separator = 32;

// The five masks from what every SIMD kernel compares: the bytes at most 32
// (the mark among them), the marks, the digits and the signs.
inline Masks from_comparisons(std::uint64_t at_most_32, std::uint64_t marks, std::uint64_t digits,
                              std::uint64_t signs) noexcept {
  return {at_most_32 & ~marks, digits, signs, marks, ~(at_most_32 | digits | signs)};
}

void classify_plain(const char* bytes, std::size_t blocks, Masks* masks) noexcept;

#if defined(__x86_64__) || defined(__i386__)
void classify_sse2(const char* bytes, std::size_t blocks, Masks* masks) noexcept;
void classify_avx2(const char* bytes, std::size_t blocks, Masks* masks) noexcept;
void classify_avx512bw(const char* bytes, std::size_t blocks, Masks* masks) noexcept;

// What this processor and its system support, asked once.
struct X86Support {
  bool sse2;
  bool avx2;
  bool avx512bw;
  bool avx512vbmi2;  // and AVX-512BW
};
X86Support x86_support() noexcept;
#endif

#if defined(__aarch64__)
void classify_neon(const char* bytes, std::size_t blocks, Masks* masks) noexcept;
#endif

}  // namespace console::byte_masks::kernels
