#pragma once

// Marks for the compiler, in one header that every layer may include.
//
// HOT_PATH marks the functions that run for every element of a long input:
// spanmean's element loops, the pieces of standard input handed out from a
// block, each system's read and write of a standard handle, the general token
// reading, the integer readings, and the writes of the output blocks. The compiler optimises them
// first and keeps them together in a few code pages, so that the per-element
// path stays in the instruction cache and its TLB entries; bench/run.sh is
// where what it buys shows.
//
//   HOT_PATH IoResult read(StdHandle handle, char* buffer, std::size_t capacity) noexcept;
//
// CONSOLE_CALLER_ADDRESS() is where the caller of the current function is in
// the code; the function must not be inlined. A failure point uses it to name
// the statement that failed.
//
//   [[gnu::noinline]] void fail_here() { report(CONSOLE_CALLER_ADDRESS()); }

#define HOT_PATH [[gnu::hot]]

#define CONSOLE_CALLER_ADDRESS() __builtin_return_address(0)
