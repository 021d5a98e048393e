#pragma once

// Bytes taken as a word and a word put down as bytes, first byte lowest, on a
// processor of either byte order: the one byte-order step of every
// word-at-a-time form (the plain byte classes, the eight-digit parse, the
// short integer form). A little-endian processor (x86, aarch64, riscv64) loads
// and stores as it is; a big-endian one (s390x) turns the bytes around, which
// its load-reversed and store-reversed instructions do on the way.
//
//   little_endian_load<std::uint64_t>("12345678") == 0x3837363534333231
//   little_endian_store(out, std::uint32_t{0x00333231}) writes "123\0"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "compiler_marks.h"

namespace console {

template <typename Word>
ALWAYS_INLINE constexpr Word reversed_bytes(Word word) noexcept {
  static_assert(std::is_same_v<Word, std::uint32_t> || std::is_same_v<Word, std::uint64_t>);
  if constexpr (sizeof(Word) == sizeof(std::uint64_t))
    return __builtin_bswap64(word);
  else
    return __builtin_bswap32(word);
}

// The sizeof(Word) bytes from `bytes` on, byte 0 lowest.
template <typename Word>
ALWAYS_INLINE inline Word little_endian_load(const char* bytes) noexcept {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = reversed_bytes(word);
  return word;
}

// The word's bytes from `bytes` on, its lowest first.
template <typename Word>
ALWAYS_INLINE inline void little_endian_store(char* bytes, Word word) noexcept {
  if constexpr (std::endian::native == std::endian::big) word = reversed_bytes(word);
  std::memcpy(bytes, &word, sizeof word);
}

}  // namespace console
