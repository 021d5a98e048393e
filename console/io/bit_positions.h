#pragma once

// The places of the set bits of a run of 64-bit words, in order, as 16-bit
// numbers (64 times the word's index plus the bit's): how a token map lists
// the starts and ends of its tokens.
//
// The plain form takes one bit at a time (count trailing zeros, clear the
// lowest bit), a loop whose end is mispredicted in nearly every word. The
// AVX-512 VBMI2 kernel compresses the numbers 0 to 63 by the word's bits
// (vpcompressb), widens them to 16 bits with the word's place added, and
// stores 32 of them every time (64 when more than 32 are set), moving on by
// the count: no branch depends on where the bits lie. Every other kernel lists
// the plain way.
//
// Example: words {0b1001, 0b10} list as {0, 3, 65}.

#include <cstddef>
#include <cstdint>

#include "byte_masks.h"

namespace console::bit_positions {

// Room after the last place listed that list() may write over.
constexpr std::size_t slack = 64;

// The places of the set bits of words[0 .. count - 1] into places[0 ..]:
// how many. `places` has room for every set bit and `slack` more; `count` is
// at most 1024 words, and `kernel` runs here.
std::size_t list(byte_masks::Kernel kernel, const std::uint64_t* words, std::size_t count,
                 std::uint16_t* places) noexcept;

}  // namespace console::bit_positions
