#pragma once

// Where the tokens of one buffer of input lie, a bit per byte, made once per
// refill so that finding the next token is a few bit operations on words
// already in registers, not a scan of the bytes.
//
// Two maps of up to 128 bytes: `token_bytes` has bit i set when byte i is part
// of a token (above 32), `token_starts` when byte i starts one (a token byte
// first, or right after a separator). Bytes past the buffered count are in
// neither. Besides, the runs of token bytes whose ends are mapped (a separator
// right after the run), listed in order, so that the tokens can be taken one
// after another by counting alone.
//
// Example, "ab  c\n": token_bytes 0b010011, token_starts 0b010001; runs {0, 2}
// and {4, 5} (start, end).

#include <bit>
#include <cstddef>
#include <cstdint>

#include "byte_classes.h"

namespace console {

class TokenMap {
 public:
  static constexpr std::size_t capacity = 128;
  static constexpr std::size_t none = capacity;

  // Maps the first `count` (<= 128) of `bytes`, which must allow reading all
  // 128. False, and no map, when a byte among them is `mark` (the end of
  // input, which only the byte-wise reading handles).
  bool build(const char* bytes, std::size_t count, char mark) noexcept {
    std::uint64_t found_mark = 0;
    std::uint64_t token_ends[2] = {0, 0};
    std::uint64_t previous_high = 0;  // the token bit of the byte before the half
    for (std::size_t half = 0; half < 2; ++half) {
      const byte_classes::ByteClasses classes =
          byte_classes::classify(bytes + half * bits_per_half, mark);
      const std::uint64_t valid = valid_bits(count, half);
      const std::uint64_t tokens = classes.token_bytes & valid;
      found_mark |= classes.marks & valid;
      token_bytes_[half] = tokens;
      const std::uint64_t before = (tokens << 1) | previous_high;
      // A token byte with none before it; a buffered separator right after one.
      token_starts_[half] = tokens & ~before;
      token_ends[half] = ~tokens & before & valid;
      previous_high = tokens >> (bits_per_half - 1);
    }
    if (found_mark != 0) {
      runs_ = 0;
      return false;
    }
    // A start and an end never fall on one byte, and the first bytes mapped
    // start a run when they are token bytes: the edges alternate, start first.
    const std::uint64_t edges[2] = {token_starts_[0] | token_ends[0],
                                    token_starts_[1] | token_ends[1]};
    runs_ = list_bits(edges, run_edges_) / 2;
    return true;
  }

  // The runs whose ends are mapped: run k is the bytes from run_start(k) up
  // to the separator at run_end(k). None when the map was refused.
  std::size_t runs() const noexcept { return runs_; }
  std::size_t run_start(std::size_t k) const noexcept { return run_edges_[2 * k]; }
  std::size_t run_end(std::size_t k) const noexcept { return run_edges_[2 * k + 1]; }
  // How many runs start before `position`, and whether it lies inside one
  // (a token byte after a token byte).
  std::size_t runs_before(std::size_t position) const noexcept {
    std::size_t count = 0;
    for (std::size_t half = 0; half < 2; ++half) {
      const std::size_t first = half * bits_per_half;
      if (position <= first) break;
      const std::size_t within = position - first;
      const std::uint64_t below =
          within >= bits_per_half ? ~std::uint64_t{0} : ~(~std::uint64_t{0} << within);
      count += static_cast<std::size_t>(std::popcount(token_starts_[half] & below));
    }
    return count;
  }
  bool inside_run(std::size_t position) const noexcept {
    return position < capacity && is_token_byte(position) &&
           (token_starts_[position / bits_per_half] >> (position % bits_per_half) & 1) == 0;
  }

  // The first token byte at or after `from`, or `none`.
  std::size_t first_token_byte(std::size_t from) const noexcept {
    return first_set(token_bytes_, from);
  }
  // The first byte at or after `from` that is no token byte: a separator, the
  // end of the mapped bytes, or `none`.
  std::size_t first_gap(std::size_t from) const noexcept {
    const std::uint64_t gaps[2] = {~token_bytes_[0], ~token_bytes_[1]};
    return first_set(gaps, from);
  }

 private:
  static constexpr std::size_t bits_per_half = byte_classes::classify_width;

  // The first set bit at or after `from` in a pair of halves, or `none`.
  static std::size_t first_set(const std::uint64_t (&halves)[2], std::size_t from) noexcept {
    if (from < bits_per_half) {
      const std::uint64_t low = halves[0] & (~std::uint64_t{0} << from);
      if (low != 0) return static_cast<std::size_t>(std::countr_zero(low));
      from = bits_per_half;
    }
    if (from >= capacity) return none;
    const std::uint64_t high = halves[1] & (~std::uint64_t{0} << (from - bits_per_half));
    return high != 0 ? bits_per_half + static_cast<std::size_t>(std::countr_zero(high)) : none;
  }

  bool is_token_byte(std::size_t position) const noexcept {
    return (token_bytes_[position / bits_per_half] >> (position % bits_per_half) & 1) != 0;
  }

  // The places of the set bits of both halves, in order, into `places`; their
  // count.
  static std::size_t list_bits(const std::uint64_t (&halves)[2],
                               std::uint8_t (&places)[capacity]) noexcept {
    std::size_t count = 0;
    for (std::size_t half = 0; half < 2; ++half) {
      for (std::uint64_t bits = halves[half]; bits != 0; bits &= bits - 1) {
        places[count++] = static_cast<std::uint8_t>(
            half * bits_per_half + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
    return count;
  }

  // The bits of a half that stand for bytes before `count`.
  static std::uint64_t valid_bits(std::size_t count, std::size_t half) noexcept {
    const std::size_t first = half * bits_per_half;
    if (count >= first + bits_per_half) return ~std::uint64_t{0};
    if (count <= first) return 0;
    return ~(~std::uint64_t{0} << (count - first));
  }

  std::uint64_t token_bytes_[2] = {0, 0};
  std::uint64_t token_starts_[2] = {0, 0};
  // The runs' starts and ends in turn: at most one edge a byte.
  std::size_t runs_ = 0;
  std::uint8_t run_edges_[capacity] = {};
};

}  // namespace console
