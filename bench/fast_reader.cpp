// The hand-written fast reader of contest practice, as a peer of spanmean's
// keyboard filling in bench/run.sh: standard input read in 64 KiB blocks with
// fread, digits parsed by hand with no checks at all, the same span mean and
// the same line of output. Built like the programs (program_runtime).
//
//   fast_reader < input > output
// reads the count, the mode (only keyboard filling, 1, is done), the elements,
// and prints the mean of the elements from the first minimum to the first
// maximum with two decimals.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "peer_dialogue.h"

namespace {

constexpr std::size_t block_size = std::size_t{64} << 10;
char block[block_size];
std::size_t position = 0;
std::size_t length = 0;

int next_byte() {
  if (position == length) {
    length = std::fread(block, 1, block_size, stdin);
    position = 0;
    if (length == 0) return -1;
  }
  return static_cast<unsigned char>(block[position++]);
}

// Blanks and line ends skipped, an optional minus, then digits up to the
// first byte that is not one. No range, no overflow, no syntax.
int read_int() {
  int byte = next_byte();
  while (byte != -1 && byte <= ' ') byte = next_byte();
  bool negative = false;
  if (byte == '-') {
    negative = true;
    byte = next_byte();
  }
  unsigned value = 0;
  while (byte >= '0' && byte <= '9') {
    value = value * 10 + static_cast<unsigned>(byte - '0');
    byte = next_byte();
  }
  return static_cast<int>(negative ? 0 - value : value);
}

}  // namespace

int main() { return peer_dialogue(read_int); }
