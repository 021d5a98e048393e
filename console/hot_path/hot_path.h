#pragma once

// HOT_PATH marks the functions that run for every element of a long input:
// spanmean's element loops, the check after each statement, the refill of the
// input buffer, the integer readings, and the writes of the output blocks. The
// compiler optimises them first and keeps them together in a few code pages,
// so that the per-element path stays in the instruction cache and its TLB
// entries. What the marks buy is measured with bench/run.sh (spanmean reading
// and echoing large inputs).
//
//   HOT_PATH IoResult read(StdHandle handle, char* buffer, std::size_t capacity) noexcept;

#define HOT_PATH [[gnu::hot]]
