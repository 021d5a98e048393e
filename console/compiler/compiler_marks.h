#pragma once

// Marks for the compiler, in one header that every layer may include: the
// code marks none but this header spells out.
//
// HOT_PATH marks the functions that run for every element of a long input:
// spanmean's element loops, the pieces of standard input handed out from a
// block, each system's read and write of a standard handle, the general token
// reading, the integer readings, and the writes of the output chunks. The compiler optimises them
// first and keeps them together in a few code pages, so that the per-element
// path stays in the instruction cache and its TLB entries; bench/run.sh is
// where what it buys shows.
//
//   HOT_PATH IoResult read(StdHandle handle, char* buffer, std::size_t capacity) noexcept;
//
// ALWAYS_INLINE puts a function into each caller, also where the compiler
// would not: the short steps of the per-element path (a token taken from the
// buffer, the eight-digit parse, an integer written into the output block, the
// check after a statement). NEVER_INLINE keeps a function a call of its own:
// the failure points and the rare ways out of a hot caller.
//
//   ALWAYS_INLINE inline std::uint32_t value(std::uint64_t word) noexcept;
//
// BEFORE_MAIN makes a function one that the start-up calls before main, with
// the program's arguments where the C library passes them: the POSIX-only
// adapter keeps the path the program was started by so.
//
//   BEFORE_MAIN void keep(int argc, char** argv, char** environment);
//
// LINKER_SYMBOL declares a symbol that the linker defines, seen only within
// the program (hidden): the ELF header's __ehdr_start, from which a code
// address counts.
//
//   extern "C" LINKER_SYMBOL const char __ehdr_start[];
//
// HIDE_VECTOR_VALUE(variable) makes the compiler take an x86 vector
// variable's value as unknown from there on, though no instruction changes
// it: a multiplication by it then stays the one instruction, where for a
// constant the compiler would make shifts and adds of it (more instructions
// than the multiplication, on the ports that the rest of the kernel needs).
//
//   __m128i ten_one = _mm_set1_epi16(0x0A01);
//   HIDE_VECTOR_VALUE(ten_one);
//
// CONSOLE_CALLER_ADDRESS() is where the caller of the current function is in
// the code; the function must not be inlined. A failure point uses it to name
// the statement that failed.
//
//   NEVER_INLINE void fail_here() { report(CONSOLE_CALLER_ADDRESS()); }

#define HOT_PATH [[gnu::hot]]

#define ALWAYS_INLINE [[gnu::always_inline]]

#define NEVER_INLINE [[gnu::noinline]]

#define BEFORE_MAIN [[gnu::constructor]]

#define LINKER_SYMBOL [[gnu::visibility("hidden")]]

#define HIDE_VECTOR_VALUE(variable) __asm__("" : "+x"(variable))

#define CONSOLE_CALLER_ADDRESS() __builtin_return_address(0)
