#pragma once

// The kernels behind short_decimals.h. Only short_decimals.cpp and the
// kernels' own files see this.

#include <cstddef>
#include <cstdint>

namespace console::short_decimals::kernels {

// How many runs a group holds: the AVX-512BW kernel's lanes; the AVX2
// kernel's pairs are half a group.
constexpr std::size_t group_runs = 4;

#if defined(__x86_64__) || defined(__i386__)
// Whole groups of four runs from the first (eight at a time where eight
// short runs follow), while each group is four short decimals that fit their
// lanes: how many runs were read (a multiple of four).
std::size_t read_groups_avx512bw(const char* base, std::size_t front, const std::uint16_t* edges,
                                 std::size_t runs, std::int32_t* values) noexcept;
// Pairs of runs likewise (four at a time where four short runs follow): how
// many runs were read (a multiple of two).
std::size_t read_pairs_avx2(const char* base, std::size_t front, const std::uint16_t* edges,
                            std::size_t runs, std::int32_t* values) noexcept;
#endif

}  // namespace console::short_decimals::kernels
