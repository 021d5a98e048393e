#pragma once

// The first stage of reading a block of input: every byte put in one of five
// classes, a bit per byte, 64 bytes to a word (byte 0 of a block is bit 0).
// The classes part the bytes: each byte of the block is in exactly one.
//
//   separators  bytes 0..32 (blank, tab, CR, LF, the other control bytes),
//               the end-of-input mark excepted;
//   digits      '0'..'9';
//   signs       '+' and '-';
//   marks       the end-of-input mark, Ctrl+Z (26);
//   others      every other byte, 128..255 included.
//
// Example: for "-12 x\r\n", signs 0b1, digits 0b110, separators 0b1101000,
// others 0b10000.
//
// One kernel per processor family computes the same bits (simdjson's scheme:
// one implementation per processor, one picked once at first use):
//   plain     a byte at a time through a table, on every target;
//   sse2      16 bytes at a time, every x86-64 processor (and 32-bit x86
//             from the Pentium 4 on);
//   avx2      32 bytes at a time;
//   avx512bw  64 bytes at a time, straight into mask registers;
//   avx512vbmi2  the same bits as avx512bw; the kernel of the processors that
//             also compress bytes (VBMI2), with which the token map lists its
//             token edges (bit_positions.h);
//   neon      16 bytes at a time, every aarch64 processor.
// The x86 kernels (64- and 32-bit) are compiled for their instruction sets
// function by function, so the programs still start on any processor of their
// target; best_kernel() asks the processor (cpuid) and the system (xgetbv:
// whether it saves the wider registers) once.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console::byte_masks {

constexpr std::size_t bytes_per_word = 64;  // bytes to a word of masks
constexpr char end_of_input_mark = 26;      // Ctrl+Z

struct Masks {
  std::uint64_t separators;
  std::uint64_t digits;
  std::uint64_t signs;
  std::uint64_t marks;
  std::uint64_t others;

  bool operator==(const Masks&) const = default;
};

enum class Kernel { plain, sse2, avx2, avx512bw, avx512vbmi2, neon };
inline constexpr Kernel all_kernels[] = {Kernel::plain,    Kernel::sse2,        Kernel::avx2,
                                         Kernel::avx512bw, Kernel::avx512vbmi2, Kernel::neon};

// "plain", "sse2", "avx2", "avx512bw", "avx512vbmi2", "neon".
std::string_view kernel_name(Kernel kernel) noexcept;

// Whether the kernel is built for this target and this processor and system
// can run it. Plain always can.
bool kernel_runs_here(Kernel kernel) noexcept;

// The fastest kernel that runs here, found once.
Kernel best_kernel() noexcept;

// The kernel a run uses: with no name (an empty one), the best; otherwise the
// kernel of that name, which is refused (refused set, the kernel plain) when
// no kernel has the name or it does not run here, so that a forced kernel is
// never faked by another.
struct KernelChoice {
  Kernel kernel;
  bool refused;
};
KernelChoice choose_kernel(std::string_view forced_name) noexcept;

// The test switch that forces a kernel by its name in the programs, as
// CONSOLE_TEST_128_BYTE_READS forces 128-byte reads (standard_stream.h).
constexpr const char* kernel_switch = "CONSOLE_TEST_KERNEL";

// The masks of the first `count` bytes at `bytes`, into masks[0] ..
// masks[(count + 63) / 64 - 1], with `kernel`, which must run here. Only those
// bytes are read; the bits past `count` in the last word are clear in every
// mask.
void classify(Kernel kernel, const char* bytes, std::size_t count, Masks* masks) noexcept;

}  // namespace console::byte_masks
