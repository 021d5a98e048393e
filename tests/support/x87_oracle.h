#pragma once

// The x87 floating-point unit as the reference of the extended arithmetic
// (extended.h, real_store.h), on x86 hosts only: each operation is done by the
// unit itself, under the control word the programs' results are defined by,
// 0x037F (every exception masked, a 64-bit significand, round to nearest),
// which the oracle loads for the operation and puts back after it. The faults
// come from the unit's own exception flags: overflow for the store to a
// double, invalid operation for the store to a 64-bit integer.
//
// X87_ORACLE is 1 where the host has the unit and its long double is the
// 80-bit format, 0 elsewhere; then nothing else is declared, and the tests
// that need the oracle are not compiled.
//
// Example: x87::divide(1, 3) == console::divide(1, 3)
//          x87::store_comp(x87::to_extended(2.5L)) == console::CompStore{2, false}

#if (defined(__i386__) || defined(__x86_64__)) && __LDBL_MANT_DIG__ == 64
#define X87_ORACLE 1
#else
#define X87_ORACLE 0
#endif

#if X87_ORACLE

#include <cstdint>
#include <string>

#include "extended.h"
#include "real_store.h"

namespace x87 {

// Every exception masked, a 64-bit significand, rounding to nearest, ties to even.
inline constexpr unsigned short program_control_word = 0x037F;

unsigned short control_word() noexcept;
void load_control_word(unsigned short word) noexcept;

// The same 80 bits as a long double and as an Extended.
console::Extended to_extended(long double value) noexcept;
long double to_long_double(const console::Extended& value) noexcept;

console::Extended from_int64(std::int64_t value) noexcept;
console::Extended from_double(double value) noexcept;
console::Extended divide(std::int64_t dividend, std::uint64_t divisor) noexcept;
// overflow: the unit's overflow flag. invalid: its invalid-operation flag,
// the value then 0.
console::DoubleStore store_double(const console::Extended& value) noexcept;
console::CompStore store_comp(const console::Extended& value) noexcept;

// The 80 bits for a report of a disagreement: "+ exp=3fff sig=8000000000000000".
std::string describe(const console::Extended& value);

}  // namespace x87

#endif
