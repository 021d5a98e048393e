#pragma once

// An 80-bit extended value written out as its fields, with the faults that
// come with it: the row type of every table of the number tests, so that the
// tables state their values bit for bit and run on every target, whatever its
// long double is (the x87 format on x86, a 128-bit quad on aarch64, s390x and
// riscv64, a double on 32-bit ARM). Where the x87 unit exists, it checks the
// same rows a second time (x87_oracle.h).
//
//   79   78 ............ 64   63 ..................... 0
//  +----+-------------------+---------------------------+
//  |sign| biased exponent   | significand, J at bit 63  |
//  +----+-------------------+---------------------------+
//
// Example: 1000 is {plus, 0x4008, 0xFA00000000000000}; 1e4933 read as a
//          real is {plus, 0x7FFF, 0x8000000000000000, overflow}.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extended.h"
#include "x87_oracle.h"

namespace bits80 {

constexpr bool plus = false;
constexpr bool minus = true;

// What an operation reports beside its value: nothing; a value beyond the
// format (an infinity in its place: the real reader, the store to a double);
// or an operand refused (a token that is no real, a store to a 64-bit integer
// out of range, the unit's invalid operation).
enum class Flags : unsigned char { none, overflow, invalid };
constexpr Flags none = Flags::none;
constexpr Flags overflow = Flags::overflow;
constexpr Flags invalid = Flags::invalid;

struct Bits80 {
  bool negative = false;
  std::uint16_t biased_exponent = 0;
  std::uint64_t significand = 0;
  Flags flags = Flags::none;

  constexpr console::Extended value() const noexcept {
    return {negative, biased_exponent, significand};
  }
  // The same 80 bits (the flags aside).
  constexpr bool holds(const console::Extended& other) const noexcept { return value() == other; }
};

constexpr Bits80 bits_of(const console::Extended& value, Flags flags = Flags::none) noexcept {
  return {value.negative, value.biased_exponent, value.significand, flags};
}

inline const char* flags_name(Flags flags) {
  switch (flags) {
    case Flags::none: return "";
    case Flags::overflow: return " overflow";
    case Flags::invalid: return " invalid";
  }
  return " ?";
}

// The fields as a table writes them: "{plus, 0x3FFF, 0x8000000000000000}".
inline std::string describe(const Bits80& bits) {
  char text[80];
  std::snprintf(text, sizeof text, "{%s, 0x%04X, 0x%016llX}%s", bits.negative ? "minus" : "plus",
                static_cast<unsigned>(bits.biased_exponent),
                static_cast<unsigned long long>(bits.significand), flags_name(bits.flags));
  return text;
}
inline std::string describe(const console::Extended& value) { return describe(bits_of(value)); }

// A value of a table with what it stands for: a long double's decimal
// ("2.675"), "double " and a double's decimal ("double 2.675"), or words
// ("the largest", "2^120"). Where the C library's long double is the x87
// format, a name that is a number is read back with strtold or strtod and
// must give the same bits: a second check of the table's transcription.
struct Named80 {
  const char* name;
  Bits80 bits;

  constexpr console::Extended value() const noexcept { return bits.value(); }
};

// "" when the name reads back to the bits, or is words, or the host cannot
// read it; otherwise what it reads back to.
inline std::string name_mismatch(const Named80& row) {
#if X87_ORACLE
  constexpr const char* double_prefix = "double ";
  const std::size_t prefix = std::strlen(double_prefix);
  const bool is_double = std::strncmp(row.name, double_prefix, prefix) == 0;
  const char* const number = is_double ? row.name + prefix : row.name;
  char* end = nullptr;
  const console::Extended read = is_double ? x87::from_double(std::strtod(number, &end))
                                           : x87::to_extended(std::strtold(number, &end));
  if (end == number || *end != '\0' || row.bits.holds(read)) return "";
  return std::string(row.name) + " reads back as " + describe(read) + ", the row has " +
         describe(row.bits);
#else
  (void)row;
  return "";
#endif
}

}  // namespace bits80
