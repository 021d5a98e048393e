#pragma once

// The floating-point settings both programs run under, loaded once at start-up
// by each platform's start_up().
//
// The x87 control word: all exceptions masked (the console checks for overflow
// and invalid operations itself), 64-bit significand, round to nearest, ties to
// even. 64-bit Windows starts a program with a 53-bit significand (0x027F), and
// which word a C runtime leaves in place differs between runtimes and systems,
// so it is loaded whatever came before.

namespace platform {

inline constexpr unsigned short x87_control_word = 0x037F;

inline void load_x87_control_word() noexcept {
  const unsigned short control_word = x87_control_word;
  __asm__ volatile("fldcw %0" : : "m"(control_word));
}

}  // namespace platform
