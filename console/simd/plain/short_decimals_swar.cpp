// Stage 3 of the plain row: the values of four runs at a time in 64-bit
// words (SWAR), for every processor. The same right-aligned lanes as the SIMD
// forms (Muła's SIMD parsing of integers), a word each: the 8 bytes that end
// where a run's digits end, and before them the 4 bytes of up to four more
// digits (every 32-bit value written without leading zeros), those of two
// runs in one word, or the 8 of up to eight more. The bytes before the digits
// are made 0s by masks looked up by the digits' count, so that no shift
// depends on a run's length and no branch on anything but the group; then each
// word is checked for other bytes and read by pairs, fours and eights: the
// pair step of fast_float's eight-digit parse (short_decimal.h), then Lemire's
// multiplications, one a step. The sign is taken from each run's first byte,
// and each run's range checked without a branch of its own.

#include <cstddef>
#include <cstdint>

#include "byte_order.h"
#include "compiler_marks.h"
#include "plain_kernels.h"
#include "runs_in_groups.h"
#include "short_decimal.h"

namespace console::simd::plain {
namespace {

constexpr std::size_t word_digits = 8;
constexpr std::size_t quad_digits = 4;
constexpr std::size_t most_digits = 2 * word_digits;
constexpr std::uint64_t high_bits = 0x8080808080808080U;

// The lookups of a group, in one object so that one register holds the
// address of all of them:
// - by the digits' count less one (0..15): the bits of the low word's bytes
//   that hold digits and of the high word's, and the '0's in those bytes;
// - by a run's first byte: how many bytes of the run are no digit, plus one
//   (so that the run's length less it is its count less one); 2^31, less one
//   for a minus (in_range()); and its sign, 1 or -1.
struct Lookups {
  std::uint64_t low_digits[most_digits];
  std::uint64_t low_zeros[most_digits];
  std::uint64_t high_digits[most_digits];
  std::uint64_t high_zeros[most_digits];
  std::uint64_t sign_bytes_and_one[256];
  std::uint64_t range_bias[256];
  std::int32_t sign[256];
};

constexpr Lookups lookups = [] {
  Lookups table{};
  // The top `count` bytes of a word.
  const auto top_bytes = [](std::size_t count) {
    return count == 0 ? std::uint64_t{0} : ~std::uint64_t{0} << (8 * (word_digits - count));
  };
  for (std::size_t less_one = 0; less_one < most_digits; ++less_one) {
    const std::size_t digits = less_one + 1;
    const std::size_t low = digits < word_digits ? digits : word_digits;
    table.low_digits[less_one] = top_bytes(low);
    table.low_zeros[less_one] = top_bytes(low) & eight_digits::ascii_zeros;
    table.high_digits[less_one] = top_bytes(digits - low);
    table.high_zeros[less_one] = top_bytes(digits - low) & eight_digits::ascii_zeros;
  }
  constexpr std::uint64_t limit = std::uint64_t{1} << 31;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    table.sign_bytes_and_one[byte] = 1;
    table.range_bias[byte] = limit;
    table.sign[byte] = 1;
  }
  constexpr auto plus = static_cast<unsigned char>('+');
  constexpr auto minus = static_cast<unsigned char>('-');
  table.sign_bytes_and_one[plus] = 2;
  table.sign_bytes_and_one[minus] = 2;
  table.range_bias[minus] = limit - 1;
  table.sign[minus] = -1;
  return table;
}();

// A run of a group: where it ends, its count of digits less one (its bytes
// after an optional sign; for a run of a sign alone, past any count of
// digits), and its first byte.
struct Run {
  const char* end;
  std::size_t less_one;
  unsigned first;
};

ALWAYS_INLINE inline Run run_at(const char* base, const std::uint16_t* edges) noexcept {
  const std::size_t start = edges[0];
  const std::size_t end = edges[1];
  const auto first = static_cast<unsigned>(static_cast<unsigned char>(base[start]));
  return {base + end, end - start - static_cast<std::size_t>(lookups.sign_bytes_and_one[first]),
          first};
}

// The 8 bytes before `end`, those outside the digits made 0s and the others
// less '0': the digits' values, when they are digits.
ALWAYS_INLINE inline std::uint64_t low_word(const Run& run) noexcept {
  return (little_endian_load<std::uint64_t>(run.end - word_digits) &
          lookups.low_digits[run.less_one]) -
         lookups.low_zeros[run.less_one];
}

// The same of the 8 bytes before those.
ALWAYS_INLINE inline std::uint64_t high_word(const Run& run) noexcept {
  return (little_endian_load<std::uint64_t>(run.end - 2 * word_digits) &
          lookups.high_digits[run.less_one]) -
         lookups.high_zeros[run.less_one];
}

// The same of the 4 bytes before the low word (the high word's top half).
ALWAYS_INLINE inline std::uint32_t high_quad(const Run& run) noexcept {
  return (little_endian_load<std::uint32_t>(run.end - word_digits - quad_digits) &
          static_cast<std::uint32_t>(lookups.high_digits[run.less_one] >> 32)) -
         static_cast<std::uint32_t>(lookups.high_zeros[run.less_one] >> 32);
}

// The high bit of some byte when a byte of the word was no digit: below '0' it
// borrowed (the lowest such byte has none from below), above '9' it is 10 or
// more, and 10 + 0x76 reaches the high bit. A byte made 0 is a digit.
ALWAYS_INLINE inline std::uint64_t no_digits(std::uint64_t values) noexcept {
  return (values + 0x7676767676767676U) | values;
}

// The four digits' values of each 32-bit half of the word, the first byte
// lowest, as a number in bits 0-15 of the half: pairs (10 * first + second,
// in bytes 0 and 2 of each half, at most 99), then 100 * first pair + second
// in bits 16-31 of each half (at most 9999: no field carries into the next),
// moved down.
ALWAYS_INLINE inline std::uint64_t values_of_quads(std::uint64_t values) noexcept {
  constexpr std::uint64_t pair_bytes = 0x00FF00FF00FF00FFU;
  constexpr std::uint64_t quad_fields = 0x0000FFFF0000FFFFU;
  const std::uint64_t pairs = (values * 10 + (values >> 8)) & pair_bytes;
  return ((pairs * (1 + (100U << 16))) >> 16) & quad_fields;
}

// Eight digits' values, the first byte lowest, as a number: two fours, then
// 10000 * first four + second in the top half.
ALWAYS_INLINE inline std::uint64_t value_of(std::uint64_t values) noexcept {
  return (values_of_quads(values) * (1 + (10000ULL << 32))) >> 32;
}

// Below 2^32 when the magnitude is in the 32-bit range for its sign (at most
// 2^31 - 1, or 2^31 when negative). Magnitudes of at most sixteen digits stay
// far below 2^63.
ALWAYS_INLINE inline std::uint64_t in_range(std::uint64_t magnitude, const Run& run) noexcept {
  return magnitude + lookups.range_bias[run.first];
}

// The magnitude's low 32 bits times the sign, in two's complement: the value
// of a magnitude within the range.
ALWAYS_INLINE inline std::int32_t signed_value(std::uint64_t magnitude, const Run& run) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude) *
                                   static_cast<std::uint32_t>(lookups.sign[run.first]));
}

// Whole groups of four runs from the first while each is four short
// decimals: how many runs were read, a multiple of four.
std::size_t read_groups(const char* base, std::size_t front, const std::uint16_t* edges,
                        std::size_t runs, std::int32_t* values) noexcept {
  std::size_t done = 0;
  for (; done + group_runs <= runs; done += group_runs) {
    const std::uint16_t* const group = edges + 2 * done;
    const Run run[group_runs] = {run_at(base, group), run_at(base, group + 2),
                                 run_at(base, group + 4), run_at(base, group + 6)};
    // The counts less one or'ed: below 16 when each run has one to sixteen
    // digits, below 8 when each has at most eight; below 12 only when each
    // has at most twelve (a group of twelve digits and of five to eight goes
    // the way of sixteen).
    const std::size_t counts =
        run[0].less_one | run[1].less_one | run[2].less_one | run[3].less_one;
    if (counts >= most_digits) break;
    // The first run ends first: its words must not start before the front.
    // Each value is stored as soon as it is made, and counts only once the
    // whole group has proved good.
    const auto reach = static_cast<std::size_t>(run[0].end - base) + front;
    std::uint64_t bad = 0;
    std::uint64_t range = 0;
    if (counts < word_digits && reach >= word_digits) {
      for (std::size_t k = 0; k < group_runs; ++k) {
        const std::uint64_t low = low_word(run[k]);
        bad |= no_digits(low);
        values[done + k] = signed_value(value_of(low), run[k]);
      }
    } else if (counts < quad_digits + word_digits && reach >= quad_digits + word_digits) {
      // At most twelve digits, as every 32-bit value without leading zeros:
      // the high ones from the 4 bytes before the low eight, those of two
      // runs in one word.
      std::uint64_t quads[group_runs / 2];
      for (std::size_t pair = 0; pair < group_runs / 2; ++pair) {
        const std::uint64_t high =
            high_quad(run[2 * pair]) | std::uint64_t{high_quad(run[2 * pair + 1])} << 32;
        bad |= no_digits(high);
        quads[pair] = values_of_quads(high);
      }
      for (std::size_t k = 0; k < group_runs; ++k) {
        const std::uint64_t low = low_word(run[k]);
        const std::uint64_t quad = (quads[k / 2] >> (32 * (k % 2))) & 0xFFFFFFFFU;
        const std::uint64_t magnitude = quad * 100000000U + value_of(low);
        bad |= no_digits(low);
        range |= in_range(magnitude, run[k]);
        values[done + k] = signed_value(magnitude, run[k]);
      }
    } else {
      if (reach < most_digits) break;
      for (std::size_t k = 0; k < group_runs; ++k) {
        const std::uint64_t low = low_word(run[k]);
        const std::uint64_t high = high_word(run[k]);
        const std::uint64_t magnitude = value_of(high) * 100000000U + value_of(low);
        bad |= no_digits(low) | no_digits(high);
        range |= in_range(magnitude, run[k]);
        values[done + k] = signed_value(magnitude, run[k]);
      }
    }
    if (((bad & high_bits) | (range >> 32)) != 0) break;
  }
  return done;
}

}  // namespace

std::size_t read_short_decimals_swar(const char* base, std::size_t front,
                                     const std::uint16_t* edges, std::size_t runs,
                                     std::int32_t* values) noexcept {
  return read_in_groups<read_groups>(base, front, edges, runs, values);
}

}  // namespace console::simd::plain
