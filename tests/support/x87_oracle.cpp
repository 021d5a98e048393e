#include "x87_oracle.h"

#if X87_ORACLE

#include <cstdio>
#include <cstring>

namespace x87 {
namespace {

constexpr unsigned short invalid_flag = 0x01;
constexpr unsigned short overflow_flag = 0x08;
constexpr std::size_t encoding_bytes = 10;

// Runs `operation` under the programs' control word with the exception flags
// cleared before it, and gives the flags it raised; the caller's word is put
// back. The operands come in and the result goes out through memory that the
// operation's own assembly names, so the compiler neither folds nor moves it.
template <typename Operation>
unsigned short under_program_word(Operation operation) noexcept {
  const unsigned short saved = control_word();
  load_control_word(program_control_word);
  __asm__ volatile("fnclex" ::: "memory");
  operation();
  unsigned short status = 0;
  __asm__ volatile("fnstsw %0" : "=m"(status)::"memory");
  load_control_word(saved);
  return status;
}

}  // namespace

unsigned short control_word() noexcept {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word)::"memory");
  return word;
}

void load_control_word(unsigned short word) noexcept {
  __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

// The sign with the biased exponent above the significand, lowest byte first;
// the padding of a long double holds nothing.
console::Extended to_extended(long double value) noexcept {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand = 0;
  std::uint16_t top = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&top, bytes + sizeof significand, sizeof top);
  return {(top & 0x8000U) != 0, static_cast<std::uint16_t>(top & 0x7FFFU), significand};
}

long double to_long_double(const console::Extended& value) noexcept {
  unsigned char bytes[sizeof(long double)] = {};
  const auto top =
      static_cast<std::uint16_t>(value.biased_exponent | (value.negative ? 0x8000U : 0U));
  std::memcpy(bytes, &value.significand, sizeof value.significand);
  std::memcpy(bytes + sizeof value.significand, &top, sizeof top);
  static_assert(sizeof value.significand + sizeof top == encoding_bytes);
  long double result = 0;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}

console::Extended from_int64(std::int64_t value) noexcept {
  long double result = 0;
  under_program_word([&] {
    __asm__ volatile("fildll %1\n\tfstpt %0" : "=m"(result) : "m"(value));
  });
  return to_extended(result);
}

console::Extended from_double(double value) noexcept {
  long double result = 0;
  under_program_word([&] { __asm__ volatile("fldl %1\n\tfstpt %0" : "=m"(result) : "m"(value)); });
  return to_extended(result);
}

// The divisor is loaded as a signed integer; one of 2^63 or more then comes
// out 2^64 too low and gets 2^64 added, exactly (the sum is a whole number
// below 2^64). The quotient is the unit's division of the two.
console::Extended divide(std::int64_t dividend, std::uint64_t divisor) noexcept {
  static const float two_to_64 = 18446744073709551616.0F;
  const auto signed_divisor = static_cast<std::int64_t>(divisor);
  const bool adjust = signed_divisor < 0;
  long double result = 0;
  under_program_word([&] {
    if (adjust) {
      __asm__ volatile("fildll %1\n\tfildll %2\n\tfadds %3\n\tfdivrp %%st, %%st(1)\n\tfstpt %0"
                       : "=m"(result)
                       : "m"(dividend), "m"(signed_divisor), "m"(two_to_64));
    } else {
      __asm__ volatile("fildll %1\n\tfildll %2\n\tfdivrp %%st, %%st(1)\n\tfstpt %0"
                       : "=m"(result)
                       : "m"(dividend), "m"(signed_divisor));
    }
  });
  return to_extended(result);
}

console::DoubleStore store_double(const console::Extended& value) noexcept {
  const long double operand = to_long_double(value);
  double result = 0;
  const unsigned short flags = under_program_word([&] {
    __asm__ volatile("fldt %1\n\tfstpl %0" : "=m"(result) : "m"(operand));
  });
  return {result, (flags & overflow_flag) != 0};
}

console::CompStore store_comp(const console::Extended& value) noexcept {
  const long double operand = to_long_double(value);
  std::int64_t result = 0;
  const unsigned short flags = under_program_word([&] {
    __asm__ volatile("fldt %1\n\tfistpll %0" : "=m"(result) : "m"(operand));
  });
  if ((flags & invalid_flag) != 0) return {0, true};
  return {result, false};
}

std::string describe(const console::Extended& value) {
  char text[64];
  std::snprintf(text, sizeof text, "%c exp=%04x sig=%016llx", value.negative ? '-' : '+',
                static_cast<unsigned>(value.biased_exponent),
                static_cast<unsigned long long>(value.significand));
  return text;
}

}  // namespace x87

#endif
