// Fuzz target: the extended arithmetic (extended.h, real_store.h) against the
// x87 unit (x87_oracle.h), bit for bit and fault for fault, on operands made
// from the input. Built only on hosts with the unit.
//
// The first byte picks the operation and how its operands are drawn, the next
// bytes give them (missing bytes read as zeros):
//   0  from_int64 of any 64-bit integer
//   1  from_double of any 64-bit pattern
//   2  divide of a span's sum (|sum| < 2^60) by a length of 1..2^29, then the
//      store of the quotient to a double: spanmean's mean
//   3  divide of any 64-bit integer by any unsigned 64-bit one (0 too), then
//      the store to a double
//   4  store_double of any 80-bit pattern
//   5  store_double of a normal value whose exponent lies near the double's
//      range (2^-1100 .. 2^1100), where its rounding, denormals and overflow are
//   6  store_comp of any 80-bit pattern
//   7  store_comp of a normal value whose exponent lies near the integer's
//      range (2^-16 .. 2^66), where its ties and its limits at +-2^63 are
// The significand of 5 and 7 is made long runs of ones or zeros with the
// input's eighth byte, so that ties and carries come often.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "extended.h"
#include "oracle_check.h"
#include "real_store.h"
#include "x87_oracle.h"

namespace {

constexpr int operation_count = 8;
constexpr std::size_t operand_bytes = 18;
constexpr std::uint64_t span_length_mask = (std::uint64_t{1} << 29) - 1;
constexpr int span_sum_bits = 61;  // a sign and 60 bits

using console::Extended;
using x87::describe;

struct Operands {
  std::uint8_t bytes[operand_bytes] = {};

  std::uint64_t word(std::size_t at) const {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
  }
  std::uint16_t half(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
};

std::string_view input;  // for the reports

void expect_same(const Extended& mine, const Extended& unit, const char* what) {
  fuzz::expect(mine == unit,
               std::string(what) + ": " + describe(mine) + ", the x87 unit " + describe(unit),
               input);
}

void expect_same_double(const Extended& value) {
  const console::DoubleStore mine = console::store_double(value);
  const console::DoubleStore unit = x87::store_double(value);
  fuzz::expect(std::bit_cast<std::uint64_t>(mine.value) == std::bit_cast<std::uint64_t>(unit.value),
               "store_double of " + describe(value), input);
  fuzz::expect(mine.overflow == unit.overflow, "store_double's overflow of " + describe(value),
               input);
}

void expect_same_comp(const Extended& value) {
  const console::CompStore mine = console::store_comp(value);
  const console::CompStore unit = x87::store_comp(value);
  fuzz::expect(mine.value == unit.value && mine.invalid == unit.invalid,
               "store_comp of " + describe(value), input);
}

void expect_same_quotient(std::int64_t dividend, std::uint64_t divisor) {
  const Extended quotient = console::divide(dividend, divisor);
  const std::string what = "divide " + std::to_string(dividend) + " / " + std::to_string(divisor);
  expect_same(quotient, x87::divide(dividend, divisor), what.c_str());
  expect_same_double(quotient);
}

Extended raw(const Operands& operands) {
  const std::uint16_t top = operands.half(8);
  return {(top & 0x8000U) != 0, static_cast<std::uint16_t>(top & 0x7FFFU), operands.word(0)};
}

// A normal value with an exponent of lowest..lowest + span - 1 and a
// significand of runs: the word, or its bits above a cut made all ones or all
// zeros below it.
Extended near_range(const Operands& operands, int lowest, int span) {
  std::uint64_t significand = operands.word(0);
  const std::uint8_t shape = operands.bytes[10];
  const int cut = shape & 63;
  const std::uint64_t below = (std::uint64_t{1} << cut) - 1;
  switch ((shape >> 6) & 3) {
    case 0: significand |= below; break;
    case 1: significand &= ~below; break;
    default: break;
  }
  significand |= Extended::integer_bit;
  const int exponent = lowest + static_cast<int>(operands.half(8) % static_cast<unsigned>(span));
  const bool negative = (operands.bytes[11] & 1U) != 0;
  return {negative, static_cast<std::uint16_t>(exponent + Extended::exponent_bias), significand};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  input = {reinterpret_cast<const char*>(data), size};
  Operands operands;
  std::memcpy(operands.bytes, data + 1, std::min(size - 1, operand_bytes));
  const std::uint64_t first = operands.word(0);
  const std::uint64_t second = operands.word(8);

  switch (data[0] % operation_count) {
    case 0: {
      const auto value = static_cast<std::int64_t>(first);
      expect_same(Extended::from_int64(value), x87::from_int64(value), "from_int64");
      break;
    }
    case 1: {
      const auto value = std::bit_cast<double>(first);
      expect_same(Extended::from_double(value), x87::from_double(value), "from_double");
      break;
    }
    case 2: {
      // Shifted right arithmetically: a sum of either sign, below 2^60 in magnitude.
      const std::int64_t sum = static_cast<std::int64_t>(first) >> (64 - span_sum_bits);
      expect_same_quotient(sum, (second & span_length_mask) + 1);
      break;
    }
    case 3: expect_same_quotient(static_cast<std::int64_t>(first), second); break;
    case 4: expect_same_double(raw(operands)); break;
    case 5: expect_same_double(near_range(operands, -1100, 2200)); break;
    case 6: expect_same_comp(raw(operands)); break;
    default: expect_same_comp(near_range(operands, -16, 82)); break;
  }
  return 0;
}
