#pragma once

// The one rounding step of the extended arithmetic: a value given as a wide
// whole number, a power of two and a sticky bit, rounded to nearest, ties to
// even, at a given precision and no lower than a given last bit. Every
// operation of extended.h and real_store.h forms its exact result (or enough
// of it) and calls this; round_pack_to_extended() then packs the 80-bit value.
// (Berkeley SoftFloat's softfloat_roundPackToExtF80 is the model.)
//
// Example: round_to_precision({0b1011, 0, false}, 3, -100) == {0b110, 1}  // 11 -> 12, ties to even

#include <cstdint>

#include "extended.h"
#include "uint128.h"

namespace console {

// (wide + tail) * 2^exponent with 0 <= tail < 1, tail > 0 exactly when
// `inexact`. When `inexact`, `wide` holds more bits than the precision kept.
struct Unrounded {
  Uint128 wide;
  int exponent;
  bool inexact;
};

// significand * 2^lsb_exponent, significand below 2^precision (0 when all was
// rounded away).
struct Rounded {
  std::uint64_t significand;
  int lsb_exponent;
};

// Keeps at most `precision` (1..64) significant bits and no bit below
// 2^min_lsb_exponent, so that a value below the precision's normal range is
// rounded once at the denormals' last bit. `wide` is not zero.
Rounded round_to_precision(const Unrounded& value, int precision, int min_lsb_exponent) noexcept;

struct ExtendedRounding {
  Extended value;
  bool overflow;  // rounded beyond the largest extended value: an infinity
};

// The nearest extended value of +-value, denormals included.
ExtendedRounding round_pack_to_extended(bool negative, const Unrounded& value) noexcept;

}  // namespace console
