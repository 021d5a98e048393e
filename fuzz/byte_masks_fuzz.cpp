// Fuzz target: every kernel of the byte masks that runs on this processor
// against the plain kernel, on the same random bytes from each start within a
// block, and the plain kernel against the classes worked out here byte by
// byte. Each start is a fresh copy in an allocation of its own, so that a
// kernel reading past the bytes is caught by the address sanitizer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_masks.h"
#include "oracle_check.h"

namespace {

using console::byte_masks::bytes_per_word;
using console::byte_masks::Kernel;
using console::byte_masks::Masks;

// Blocks enough for every byte of any input tried, and a few more.
constexpr std::size_t longest_input = 16 * bytes_per_word;

// Whether the bit of byte `at` is set in exactly the mask its value names.
bool in_its_class(const Masks& word, std::size_t at, unsigned char byte) {
  const std::uint64_t bit = std::uint64_t{1} << at;
  const bool separator = byte <= 32 && byte != 26;
  const bool digit = byte >= '0' && byte <= '9';
  const bool sign = byte == '+' || byte == '-';
  const bool mark = byte == 26;
  const bool other = !separator && !digit && !sign && !mark;
  return ((word.separators & bit) != 0) == separator && ((word.digits & bit) != 0) == digit &&
         ((word.signs & bit) != 0) == sign && ((word.marks & bit) != 0) == mark &&
         ((word.others & bit) != 0) == other;
}

std::vector<Masks> classified(Kernel kernel, std::string_view bytes) {
  const std::vector<char> copy(bytes.begin(), bytes.end());
  std::vector<Masks> masks((bytes.size() + bytes_per_word - 1) / bytes_per_word,
                           Masks{0, 0, 0, 0, 0});
  console::byte_masks::classify(kernel, copy.data(), copy.size(), masks.data());
  return masks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longest_input) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start < bytes_per_word && start <= size; ++start) {
    const std::string_view bytes = input.substr(start);
    const std::vector<Masks> plain = classified(Kernel::plain, bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (in_its_class(plain[at / bytes_per_word], at % bytes_per_word,
                       static_cast<unsigned char>(bytes[at]))) {
        continue;
      }
      fuzz::expect(false,
                   "plain kernel, byte " + std::to_string(at) + " from " + std::to_string(start),
                   input);
    }
    const std::uint64_t past = bytes.size() % bytes_per_word == 0
                                   ? 0
                                   : ~std::uint64_t{0} << (bytes.size() % bytes_per_word);
    if (past != 0) {
      const Masks& last = plain.back();
      fuzz::expect(
          ((last.separators | last.digits | last.signs | last.marks | last.others) & past) == 0,
          "plain kernel, bits past the bytes from " + std::to_string(start), input);
    }
    for (const Kernel kernel : console::byte_masks::all_kernels) {
      if (kernel == Kernel::plain || !console::byte_masks::kernel_runs_here(kernel)) continue;
      if (classified(kernel, bytes) == plain) continue;
      fuzz::expect(false,
                   std::string(console::byte_masks::kernel_name(kernel)) +
                       " kernel against the plain one, from " + std::to_string(start),
                   input);
    }
  }
  return 0;
}
