#pragma once

// The values of many tokens at once: the runs a token map lists, read as short
// decimals (read_short_decimal() in integer_reader.h: an optional sign, one to
// sixteen digits, within the 32-bit range), one after another until the first
// run that is no such number.
//
// The AVX-512 kernels (avx512bw, avx512vbmi2) read four runs at a time, each
// in a 16-byte lane of its own: the lane holds the 16 bytes that end where its
// run ends, the bytes before the run are set aside by a mask, the digits are
// combined in pairs, fours and eights by multiply-adds, and the two halves of
// eight digits into a 64-bit magnitude; eight runs at a time, in 8-byte lanes,
// where the next eight are each at most 8 bytes long. A group of four that is
// anything but four such numbers, a run longer than 16 bytes, or a run too
// near the front of the readable bytes for its load, is read one run at a
// time the plain way. The AVX2 kernel does the same two runs at a time, and
// four in 8-byte lanes. Every other kernel reads one run at a time, eight
// digits at a time.
//
// Example, the bytes "12 -7 x" with edges {0, 2, 3, 5, 6, 7}: two values, 12
// and -7; the third run is no number.

#include <cstddef>
#include <cstdint>

#include "byte_masks.h"

namespace console::short_decimals {

// Reads the `runs` runs listed in `edges` (start and end in turn, offsets from
// `base`, in increasing order) into values[0 ..]: how many from the first were
// short decimals, each stored. The bytes from base - front up to the last
// run's end, and short_decimal_reach bytes from each run's start, must be
// readable; `kernel` must run here.
std::size_t read(byte_masks::Kernel kernel, const char* base, std::size_t front,
                 const std::uint16_t* edges, std::size_t runs, std::int32_t* values) noexcept;

}  // namespace console::short_decimals
