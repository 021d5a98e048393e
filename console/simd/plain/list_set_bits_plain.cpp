// Stage 2 of the plain row: the places of set bits a byte of the word at a
// time, with no branch on the bits. Each byte is read from memory (a load
// rather than a shift and a mask of the word), its places looked up
// (set_bit_places.h), the byte's place in the word added to the four 16-bit
// lanes of each of the row's two words at once (no lane carries: every place
// stays below 2^16), both words stored whatever the byte holds, and the list
// moved on by the byte's count of bits. simdjson's flattening (eight places
// by count of trailing zeros whatever the word holds) was tried, and took
// twice as long here.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plain_kernels.h"
#include "set_bit_places.h"

namespace console::simd::plain {
namespace {

constexpr std::uint64_t lanes = 0x0001000100010001U;  // a 1 in each 16-bit lane

}  // namespace

std::size_t list_set_bits(const std::uint64_t* words, std::size_t count,
                          std::uint16_t* places) noexcept {
  // Each byte writes eight places: at most eight past the last one.
  static_assert(list_slack >= 8);
  std::uint16_t* out = places;
  for (std::size_t word = 0; word < count; ++word) {
    // The word's bytes from memory, its lowest first.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(words + word);
    std::uint64_t place = word * word_bytes * lanes;
    for (unsigned at = 0; at < 8; ++at) {
      const unsigned byte = bytes[std::endian::native == std::endian::little ? at : 7 - at];
      const std::uint64_t halves[2] = {byte_places[byte].first_four + place,
                                       byte_places[byte].last_four + place};
      // The lowest lane is the first 16-bit number in memory only where the
      // processor is little-endian.
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, halves, sizeof halves);
      } else {
        for (unsigned lane = 0; lane < 8; ++lane) {
          out[lane] = static_cast<std::uint16_t>(halves[lane / 4] >> (16 * (lane % 4)));
        }
      }
      out += byte_counts[byte];
      place += 8 * lanes;
    }
  }
  return static_cast<std::size_t>(out - places);
}

}  // namespace console::simd::plain
