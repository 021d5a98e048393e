// A stronger peer of spanmean's keyboard filling in bench/run.sh than the fast
// reader: standard input through a 1 MiB buffer, the digits of a value taken
// eight at a time from one 64-bit word, no checks at all, the same span mean
// and the same line of output. Built like the programs (program_runtime).
//
//   swar_peer < input > output
// reads the count, the mode (only keyboard filling, 1, is done), the elements,
// and prints the mean of the elements from the first minimum to the first
// maximum with two decimals.
//
// The eight-digit step is the SWAR parse of fast_float (Lemire's "Fast number
// parsing", three multiplications for eight digits).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "peer_dialogue.h"

namespace {

constexpr std::size_t capacity = std::size_t{1} << 20;
// What a value may reach past its first byte, with the word read after it:
// the buffer is topped up before a value when fewer remain, and zeros stand
// after the last byte read.
constexpr std::size_t reach = 64;
char buffer[capacity + reach];
std::size_t position = 0;
std::size_t length = 0;
bool input_over = false;

constexpr std::uint64_t zeros = 0x3030303030303030;  // eight '0's

void top_up() {
  if (length - position >= reach || input_over) return;
  const std::size_t left = length - position;
  std::memmove(buffer, buffer + position, left);
  position = 0;
  length = left;
  const std::size_t got = std::fread(buffer + length, 1, capacity - length, stdin);
  if (got < capacity - length) input_over = true;
  length += got;
  std::memset(buffer + length, 0, reach);
}

std::uint64_t word_at(std::size_t at) {
  std::uint64_t word = 0;
  std::memcpy(&word, buffer + at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;  // the first byte in the low bits
}

// How many of the word's bytes, from its first, are digits: a byte less '0'
// that is 10 or more, or borrows, sets a bit of its high half (a borrow only
// disturbs the bytes after the first non-digit).
unsigned leading_digits(std::uint64_t word) {
  const std::uint64_t less = word - zeros;
  const std::uint64_t high = (less | (less + 0x0606060606060606)) & 0xF0F0F0F0F0F0F0F0;
  return static_cast<unsigned>(std::countr_zero(high)) / 8;
}

// Eight digit bytes, the first in the low bits, to their value.
std::uint32_t eight_digits(std::uint64_t word) {
  constexpr std::uint64_t mask = 0x000000FF000000FF;
  constexpr std::uint64_t mul1 = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t mul2 = 1 + (std::uint64_t{10000} << 32);
  word -= zeros;
  word = word * 10 + (word >> 8);
  return static_cast<std::uint32_t>(((word & mask) * mul1 + ((word >> 16) & mask) * mul2) >> 32);
}

constexpr std::uint32_t powers_of_ten[9] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};

// Blanks and line ends skipped, an optional minus, then the digits a word at a
// time: the first `digits` bytes moved to the word's top and '0's put before
// them. No range, no overflow, no syntax.
int read_int() {
  for (;;) {
    top_up();
    while (position < length && static_cast<unsigned char>(buffer[position]) <= ' ') ++position;
    if (position < length || input_over) break;
  }
  top_up();
  const bool negative = buffer[position] == '-';
  position += negative ? 1 : 0;
  std::uint32_t value = 0;
  for (;;) {
    const std::uint64_t word = word_at(position);
    const unsigned digits = leading_digits(word);
    if (digits == 0) break;
    const unsigned shift = 8 * (8 - digits);
    const std::uint64_t padded = digits == 8 ? word : (word << shift) | (zeros >> (64 - shift));
    value = value * powers_of_ten[digits] + eight_digits(padded);
    position += digits;
    if (digits < 8) break;
  }
  return static_cast<int>(negative ? 0 - value : value);
}

}  // namespace

int main() { return peer_dialogue(read_int); }
