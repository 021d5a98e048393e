/*
 * Sorts input bytes into five classes, one bit per byte, and picks the kernel that does it.
 * classify() gives whole 64-byte blocks to the function blocks_function() finds for a kernel, then
 * sends a padded copy of the remainder through the same function. kernel_runs_here() joins that
 * lookup with what the processor reports, and best_kernel() and choose_kernel() rest on it. A
 * kernel has to pass that check before it reaches classify(), which calls the function without
 * testing for null.
 */
#include "byte_masks.h"

#include <array>
#include <cstring>

#include "byte_masks_kernels.h"

namespace console::byte_masks {
namespace kernels {
namespace {

// The values 0 to 4 index the five words of bits in classify_plain(), so a new class needs a
// larger array there.
enum ByteClass : std::uint8_t { separator, digit, sign, mark, other };

constexpr std::array<std::uint8_t, 256> byte_class_table = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    // Tested before the separators: the mark is 26, which is also at most 32 and would otherwise
    // be classed as one.
    if (byte == static_cast<unsigned char>(end_of_input_mark)) {
      table[byte] = mark;
    } else if (byte <= last_separator) {
      table[byte] = separator;
    } else if (byte >= '0' && byte <= '9') {
      table[byte] = digit;
    } else if (byte == '+' || byte == '-') {
      table[byte] = sign;
    } else {
      table[byte] = other;
    }
  }
  return table;
}();

}  // namespace

// A byte at a time: its class from the table, its bit set in that class's mask.
void classify_plain(const char* bytes, std::size_t blocks, Masks* masks) noexcept {
  for (std::size_t block = 0; block < blocks; ++block) {
    std::uint64_t bits[5] = {};
    const char* first = bytes + block * bytes_per_word;
    for (std::size_t at = 0; at < bytes_per_word; ++at) {
      // The unsigned cast keeps bytes above 127 from becoming negative indexes where char is
      // signed; the 64-bit one lets the shift reach bit 63.
      bits[byte_class_table[static_cast<unsigned char>(first[at])]] |= std::uint64_t{1} << at;
    }
    masks[block] = {bits[separator], bits[digit], bits[sign], bits[mark], bits[other]};
  }
}

}  // namespace kernels

namespace {

// The kernel's function, or none when it is not built for this target.
kernels::ClassifyBlocks blocks_function(Kernel kernel) noexcept {
  switch (kernel) {
    case Kernel::plain: return kernels::classify_plain;
#if defined(__x86_64__) || defined(__i386__)
    case Kernel::sse2: return kernels::classify_sse2;
    case Kernel::avx2: return kernels::classify_avx2;
    case Kernel::avx512bw:
    case Kernel::avx512vbmi2: return kernels::classify_avx512bw;
#else
    case Kernel::sse2:
    case Kernel::avx2:
    case Kernel::avx512bw:
    case Kernel::avx512vbmi2: return nullptr;
#endif
#if defined(__aarch64__)
    case Kernel::neon: return kernels::classify_neon;
#else
    case Kernel::neon: return nullptr;
#endif
  }
  return nullptr;
}

}  // namespace

std::string_view kernel_name(Kernel kernel) noexcept {
  switch (kernel) {
    case Kernel::plain: return "plain";
    case Kernel::sse2: return "sse2";
    case Kernel::avx2: return "avx2";
    case Kernel::avx512bw: return "avx512bw";
    case Kernel::avx512vbmi2: return "avx512vbmi2";
    case Kernel::neon: return "neon";
  }
  return "";
}

bool kernel_runs_here(Kernel kernel) noexcept {
  // Comes first because a kernel without a function would otherwise reach the final return and
  // count as running.
  if (blocks_function(kernel) == nullptr) return false;
#if defined(__x86_64__) || defined(__i386__)
  const kernels::X86Support support = kernels::x86_support();
  if (kernel == Kernel::sse2) return support.sse2;
  if (kernel == Kernel::avx2) return support.avx2;
  if (kernel == Kernel::avx512bw) return support.avx512bw;
  if (kernel == Kernel::avx512vbmi2) return support.avx512vbmi2;
#endif
  // Plain, and NEON on every aarch64 processor.
  return true;
}

Kernel best_kernel() noexcept {
  static const Kernel best = [] {
    // Widest first, as the first that runs wins: x86_support() grants avx512vbmi2 only along with
    // avx512bw, so the reverse order would never pick it.
    for (const Kernel kernel :
         {Kernel::avx512vbmi2, Kernel::avx512bw, Kernel::avx2, Kernel::sse2, Kernel::neon}) {
      if (kernel_runs_here(kernel)) return kernel;
    }
    return Kernel::plain;
  }();
  return best;
}

KernelChoice choose_kernel(std::string_view forced_name) noexcept {
  if (forced_name.empty()) return {best_kernel(), false};
  for (const Kernel kernel : all_kernels) {
    if (kernel_name(kernel) == forced_name && kernel_runs_here(kernel)) return {kernel, false};
  }
  return {Kernel::plain, true};
}

// Whole blocks in place; the bytes of a last part block copied into a zeroed
// block of its own, so that no kernel reads past `count`, and their bits past
// `count` cleared.
void classify(Kernel kernel, const char* bytes, std::size_t count, Masks* masks) noexcept {
  const kernels::ClassifyBlocks classify_blocks = blocks_function(kernel);
  const std::size_t whole = count / bytes_per_word;
  classify_blocks(bytes, whole, masks);
  const std::size_t tail = count % bytes_per_word;
  // With no tail, masks[whole] lies past the words the caller has to provide.
  if (tail == 0) return;
  alignas(bytes_per_word) char last[bytes_per_word] = {};
  std::memcpy(last, bytes + whole * bytes_per_word, tail);
  Masks& masks_of_last = masks[whole];
  classify_blocks(last, 1, &masks_of_last);
  // The zero padding is classed as separators, so those bits must go. For count 70, whole is 1 and
  // tail 6, and kept is 0b111111. The tail is 1 to 63 here, so the shift stays below the word's
  // width.
  const std::uint64_t kept = ~(~std::uint64_t{0} << tail);
  for (std::uint64_t* mask : {&masks_of_last.separators, &masks_of_last.digits,
                              &masks_of_last.signs, &masks_of_last.marks, &masks_of_last.others}) {
    *mask &= kept;
  }
}

}  // namespace console::byte_masks
