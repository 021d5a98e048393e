#include "real_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bits80.h"
#include "exact_number.h"
#include "extended.h"
#include "real_model.h"
#include "uint128.h"
#include "x87_oracle.h"

// The file's own names, apart from those of the other number tests.
namespace real_reader_test {
namespace {

using console::Extended;
using console::RealStatus;
using console::Uint128;

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr int min_lsb_exponent = Extended::denormal_scale;  // -16445

using bits80::Bits80;
using bits80::describe;

// The one checker: the token reads to exactly these 80 bits, with the status
// its flags say (none: ok). Where the C library's long double is the x87
// format, its own reader is a second opinion on every row it reads whole and
// does not refuse: beyond the exponent bounds it reaches the same infinity or
// zero, and it knows no partial value of a refused token.
struct Row {
  const char* token;
  Bits80 expected;
};

RealStatus status_of(bits80::Flags flags) {
  switch (flags) {
    case bits80::Flags::none: return RealStatus::ok;
    case bits80::Flags::overflow: return RealStatus::overflow;
    case bits80::Flags::invalid: return RealStatus::invalid;
  }
  return RealStatus::invalid;
}

void expect_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const console::RealReading reading = console::read_real(row.token);
    EXPECT_TRUE(row.expected.holds(reading.value))
        << "token \"" << row.token << "\": got " << describe(reading.value) << ", want "
        << describe(row.expected);
    EXPECT_EQ(reading.status, status_of(row.expected.flags)) << "token \"" << row.token << "\"";
#if X87_ORACLE
    const std::string token = row.token;
    char* end = nullptr;
    const long double theirs = std::strtold(token.c_str(), &end);
    if (row.expected.flags != bits80::invalid && end == token.c_str() + token.size()) {
      EXPECT_TRUE(row.expected.holds(x87::to_extended(theirs)))
          << "token \"" << row.token << "\": strtold " << describe(x87::to_extended(theirs))
          << ", the row " << describe(row.expected);
    }
#endif
  }
}

using bits80::invalid;
using bits80::minus;
using bits80::overflow;
using bits80::plus;

TEST(RealReaderSyntax, AcceptedShapes) {
  expect_rows({
      {"1e3", {plus, 0x4008, 0xFA00000000000000}},
      {"1E3", {plus, 0x4008, 0xFA00000000000000}},
      {"1e+3", {plus, 0x4008, 0xFA00000000000000}},
      {"1e-3", {plus, 0x3FF5, 0x83126E978D4FDF3B}},
      {"5.", {plus, 0x4001, 0xA000000000000000}},
      {".5", {plus, 0x3FFE, 0x8000000000000000}},
      {"1.e2", {plus, 0x4005, 0xC800000000000000}},
      {".5e1", {plus, 0x4001, 0xA000000000000000}},
      {"-.5E-1", {minus, 0x3FFA, 0xCCCCCCCCCCCCCCCD}},
      {"+5", {plus, 0x4001, 0xA000000000000000}},
      {"-5", {minus, 0x4001, 0xA000000000000000}},
      {"00012.50", {plus, 0x4002, 0xC800000000000000}},
      {"0.1", {plus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},
      {"-2.5e-1", {minus, 0x3FFD, 0x8000000000000000}},
      {"123456789012345678901234567890", {plus, 0x405F, 0xC77487FB61B9F077}},
      {"3.14159265358979323846264338327950288419716939937510582097494459",
       {plus, 0x4000, 0xC90FDAA22168C235}},
      {"1e0000000000000000000000000000000000000000000000000000000000003",
       {plus, 0x4008, 0xFA00000000000000}},
      // Mantissas without digits read as zero with the token's sign.
      {".", {plus, 0x0000, 0x0000000000000000}},
      {"-.", {minus, 0x0000, 0x0000000000000000}},
      {"+.", {plus, 0x0000, 0x0000000000000000}},
      {"e5", {plus, 0x0000, 0x0000000000000000}},
      {"+e3", {plus, 0x0000, 0x0000000000000000}},
      {"-e3", {minus, 0x0000, 0x0000000000000000}},
      {".e-7", {plus, 0x0000, 0x0000000000000000}},
      {"0", {plus, 0x0000, 0x0000000000000000}},
      {"-0", {minus, 0x0000, 0x0000000000000000}},
      {"-0.000", {minus, 0x0000, 0x0000000000000000}},
  });
}

// A rejected token still yields the whole number formed by the mantissa digits
// met before the offending character: no sign, point or exponent applied.
TEST(RealReaderSyntax, RejectedShapesKeepTheirLeadingDigits) {
  expect_rows({
      {"+", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"-", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"e", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"1e", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1e+", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1e-", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1.5e", {plus, 0x4002, 0xF000000000000000, invalid}},
      {"1.5x", {plus, 0x4002, 0xF000000000000000, invalid}},
      {"-12.34e5x", {plus, 0x4009, 0x9A40000000000000, invalid}},
      {"-7x", {plus, 0x4001, 0xE000000000000000, invalid}},
      {"-.5x", {plus, 0x4001, 0xA000000000000000, invalid}},
      {".x", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"1e5x", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1e5e5", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1e5.5", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1,5", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1..5", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"1.5.2", {plus, 0x4002, 0xF000000000000000, invalid}},
      {"++1", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"1+", {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"x", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"0x10", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"$10", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"inf", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"-inf", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"nan", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"\xB5", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"12\xC0", {plus, 0x4002, 0xC000000000000000, invalid}},
      {"1\xFF"
       "5",
       {plus, 0x3FFF, 0x8000000000000000, invalid}},
      {"12345678901234567890x", {plus, 0x403E, 0xAB54A98CEB1F0AD2, invalid}},
      // The whole number is rounded to the nearest extended value, ties to even:
      // 2^64 + 1 lies halfway between 2^64 and 2^64 + 2; 2^65 + 3 rounds up.
      {"18446744073709551617x", {plus, 0x403F, 0x8000000000000000, invalid}},
      {"36893488147419103235x", {plus, 0x4040, 0x8000000000000001, invalid}},
      {"123456789012345678901234567890123456789012345678901234567890123x",
       {plus, 0x40CD, 0x99A79A363AFDAD5E, invalid}},
      // Never formed by the number reading: nothing, and more than 64 bytes.
      {"", {plus, 0x0000, 0x0000000000000000, invalid}},
      {"11111111111111111111111111111111111111111111111111111111111111111",
       {plus, 0x0000, 0x0000000000000000, invalid}},
  });
}

// The adjusted exponent is the written one minus the digits after the point;
// its bounds decide before any arithmetic, except that a token without a
// non-zero digit is always zero.
TEST(RealReaderExponent, BoundsOnTheAdjustedExponent) {
  expect_rows({
      {"1e5120", {plus, 0x7FFF, 0x8000000000000000}},
      {"-1e5120", {minus, 0x7FFF, 0x8000000000000000}},
      {"0.1e5121", {plus, 0x7FFF, 0x8000000000000000}},
      {"0.001e5123", {plus, 0x7FFF, 0x8000000000000000}},
      {"-1e+000000000000000000000000000000000000000000000000000000005120",
       {minus, 0x7FFF, 0x8000000000000000}},
      {"9e99999999999999999999999999999999999999999999999999999999999999",
       {plus, 0x7FFF, 0x8000000000000000}},
      // Just inside: the value is computed, and it is far too large.
      {"1e5119", {plus, 0x7FFF, 0x8000000000000000, overflow}},
      {"-1e5119", {minus, 0x7FFF, 0x8000000000000000, overflow}},
      {"0.001e5122", {plus, 0x7FFF, 0x8000000000000000, overflow}},
      {"1000e5117", {plus, 0x7FFF, 0x8000000000000000, overflow}},
      {"1e-5120", {plus, 0x0000, 0x0000000000000000}},
      {"-1e-5120", {minus, 0x0000, 0x0000000000000000}},
      {"5e-5120", {plus, 0x0000, 0x0000000000000000}},
      {"1000e-5122", {plus, 0x0000, 0x0000000000000000}},
      {"-9e-999999999999999999999999999999999999999999999999999999999999",
       {minus, 0x0000, 0x0000000000000000}},
      {"1e-5119", {plus, 0x0000, 0x0000000000000000}},
      {"-1e-5119", {minus, 0x0000, 0x0000000000000000}},
      {"9999999999999999999999999999999999999999999999999999999999e-5119",
       {plus, 0x0000, 0x0000000000000000}},
      {"9999999999999999999999999999999999999999999999999999999999e5060",
       {plus, 0x7FFF, 0x8000000000000000, overflow}},
      // No non-zero digit: zero with the token's sign, whatever the exponent.
      {"0e5120", {plus, 0x0000, 0x0000000000000000}},
      {"-0e5120", {minus, 0x0000, 0x0000000000000000}},
      {"e6000", {plus, 0x0000, 0x0000000000000000}},
      {"-e6000", {minus, 0x0000, 0x0000000000000000}},
      {"0.000e99999999999999999999999999999999999999999999999999999999",
       {plus, 0x0000, 0x0000000000000000}},
      {"000e-99999999999999999999999999999999999999999999999999999999",
       {plus, 0x0000, 0x0000000000000000}},
  });
}

// Tokens around the largest extended value (2^64 - 1) * 2^16320 and the point
// halfway to 2^16384, above which a value rounds beyond the format. The long
// mantissas are that halfway point cut to 57 or 58 digits, and one unit above.
TEST(RealReaderOverflow, LargestValueAndTheHalfwayPoint) {
  expect_rows({
      {"1.18973149535723176502e4932", {plus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}},
      {"-1.18973149535723176502e4932", {minus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}},
      {"1.18973149535723176505e4932", {plus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}},
      {"11897314953572317650535115898294886679662540046955672189564e4874",
       {plus, 0x7FFE, 0xFFFFFFFFFFFFFFFF}},
      {"11897314953572317650535115898294886679662540046955672189565e4874",
       {plus, 0x7FFF, 0x8000000000000000, overflow}},
      {"-118973149535723176505351158982948866796625400469556721896e4876",
       {minus, 0x7FFF, 0x8000000000000000, overflow}},
      {"1.18973149535723176506e4932", {plus, 0x7FFF, 0x8000000000000000, overflow}},
      {"1.2e4932", {plus, 0x7FFF, 0x8000000000000000, overflow}},
      {"1e4932", {plus, 0x7FFE, 0xD72CB2A95C7EF6CD}},
      {"1e4933", {plus, 0x7FFF, 0x8000000000000000, overflow}},
  });
}

// Below 2^-16382 the values are denormals with a fixed last bit of 2^-16445;
// they are rounded once at that bit, and what lies at or below half of it is
// zero. Long mantissas are halfway points cut to 57 or 58 digits, and one
// unit above.
TEST(RealReaderSubnormal, RoundingAtTheLastDenormalBit) {
  expect_rows({
      {"3.64519953188247460252e-4951", {plus, 0x0000, 0x0000000000000001}},
      {"-3.64519953188247460252e-4951", {minus, 0x0000, 0x0000000000000001}},
      {"3.36210314311209350626e-4932", {plus, 0x0001, 0x8000000000000000}},
      // Half of the smallest denormal, 2^-16446.
      {"1822599765941237301264202966809709908199525407846781671860e-5008",
       {plus, 0x0000, 0x0000000000000000}},
      {"-182259976594123730126420296680970990819952540784678167186e-5007",
       {minus, 0x0000, 0x0000000000000000}},
      {"1822599765941237301264202966809709908199525407846781671861e-5008",
       {plus, 0x0000, 0x0000000000000001}},
      {"1.8e-4951", {plus, 0x0000, 0x0000000000000000}},
      {"1.9e-4951", {plus, 0x0000, 0x0000000000000001}},
      {"1e-4960", {plus, 0x0000, 0x0000000000000000}},
      {"-1e-4960", {minus, 0x0000, 0x0000000000000000}},
      // 1.5 and 2.5 times the smallest denormal.
      {"5467799297823711903792608900429129724598576223540345015581e-5008",
       {plus, 0x0000, 0x0000000000000001}},
      {"5467799297823711903792608900429129724598576223540345015582e-5008",
       {plus, 0x0000, 0x0000000000000002}},
      {"9112998829706186506321014834048549540997627039233908359302e-5008",
       {plus, 0x0000, 0x0000000000000002}},
      {"9112998829706186506321014834048549540997627039233908359303e-5008",
       {plus, 0x0000, 0x0000000000000003}},
      {"5.4e-4951", {plus, 0x0000, 0x0000000000000001}},
      {"5.5e-4951", {plus, 0x0000, 0x0000000000000002}},
      // Halfway between the largest denormal and the smallest normal value.
      {"3362103143112093506080417840727628872471659048165500249288e-4989",
       {plus, 0x0000, 0x7FFFFFFFFFFFFFFF}},
      {"3362103143112093506080417840727628872471659048165500249289e-4989",
       {plus, 0x0001, 0x8000000000000000}},
  });
}

// Exact halfway cases that fit a token go to the even significand.
TEST(RealReaderRounding, ExactTiesGoToEven) {
  expect_rows({
      {"18446744073709551617", {plus, 0x403F, 0x8000000000000000}},
      {"18446744073709551619", {plus, 0x403F, 0x8000000000000002}},
      {"-18446744073709551619", {minus, 0x403F, 0x8000000000000002}},
      {"9223372036854775808.5", {plus, 0x403E, 0x8000000000000000}},
      {"9223372036854775809.5", {plus, 0x403E, 0x8000000000000002}},
      {"0.92233720368547758085e19", {plus, 0x403E, 0x8000000000000000}},
      {"92233720368547758095e-1", {plus, 0x403E, 0x8000000000000002}},
  });
}

// ---------------------------------------------------------------------------
// Exact oracle for generated tokens.

// A token together with what it means, kept by the generator that wrote it.
struct DecimalCase {
  std::string token;
  bool negative = false;
  std::string digits;         // every mantissa digit, in order
  std::int64_t adjusted = 0;  // written exponent minus the digits after the point
};

// value = digits * 10^adjusted, checked against the reading with the test
// oracle's exact arithmetic (tests/support/exact_number.h), which shares no code with
// the library's Bignum: the result must be the value's nearest 80-bit
// neighbour, ties to even, or overflow when the value rounds beyond the largest.
class Oracle {
 public:
  explicit Oracle(const DecimalCase& c)
      : case_(c), exact_{exact::BigUint::from_decimal(c.digits), 0, static_cast<int>(c.adjusted)} {}

  void check(const console::RealReading& reading) const {
    const Extended got = reading.value;
    const std::string where = "token \"" + case_.token + "\" read " + describe(reading.value);
    EXPECT_EQ(got.negative, case_.negative) << where;

    if (exact_.mantissa.is_zero() || case_.adjusted <= -5120) {
      EXPECT_EQ(reading.status, RealStatus::ok) << where;
      EXPECT_TRUE(got.biased_exponent == 0 && got.significand == 0) << where << ", want zero";
      return;
    }
    if (case_.adjusted >= 5120) {
      EXPECT_EQ(reading.status, RealStatus::ok) << where;
      EXPECT_TRUE(reading.value.classify() == console::RealClass::infinity)
          << where << ", want infinity";
      return;
    }
    if (exact::overflows(exact_)) {
      EXPECT_EQ(reading.status, RealStatus::overflow) << where;
      EXPECT_TRUE(reading.value.classify() == console::RealClass::infinity)
          << where << ", want infinity";
      return;
    }
    EXPECT_EQ(reading.status, RealStatus::ok) << where;
    EXPECT_TRUE(exact::is_nearest(exact_, {got.biased_exponent, got.significand}))
        << where << ": not the nearest extended value (ties to even)";
  }

  // True when the value is exactly halfway between m * 2^lsb and the value
  // one unit above it.
  bool is_midpoint_above(std::uint64_t significand, int lsb) const {
    exact::BigUint twice(significand);
    twice.shift_left(1);
    twice.add_small(1);
    return exact::compare(exact_, exact::Scaled{twice, lsb - 1, 0}) == 0;
  }

 private:
  const DecimalCase& case_;
  exact::Scaled exact_;
};

// A second, unrelated opinion: the C library's own reader, for tokens in its
// syntax (at least one mantissa digit). It knows no special exponent bounds,
// but where the bounds apply it reaches the same infinity or zero.
// Where the C library's long double is the extended format.
void cross_check_with_strtold(const DecimalCase& c, const console::RealReading& reading) {
#if X87_ORACLE
  if (c.digits.empty()) return;
  errno = 0;
  char* end = nullptr;
  const long double theirs = std::strtold(c.token.c_str(), &end);
  ASSERT_EQ(end, c.token.c_str() + c.token.size()) << c.token;
  if (reading.status == RealStatus::overflow) {
    EXPECT_TRUE(std::isinf(theirs)) << c.token;
    return;
  }
  const Extended mine = reading.value;
  const Extended other = x87::to_extended(theirs);
  EXPECT_TRUE(mine.negative == other.negative && mine.biased_exponent == other.biased_exponent &&
              mine.significand == other.significand)
      << "token \"" << c.token << "\": read " << describe(reading.value) << ", strtold "
      << describe(other);
#else
  (void)c;
  (void)reading;
#endif
}

void expect_correctly_rounded(const DecimalCase& c) {
  ASSERT_LE(c.token.size(), 64U) << c.token;
  const console::RealReading reading = console::read_real(c.token);
  Oracle(c).check(reading);
  cross_check_with_strtold(c, reading);
}

// Assembles a token from its parts and records what it means.
DecimalCase make_case(std::string_view sign, std::string_view digits, std::size_t point,
                      bool has_point, std::string_view marker, std::int64_t written_exponent,
                      int exponent_zeros, bool plus_in_exponent) {
  DecimalCase c;
  c.negative = sign == "-";
  c.digits = digits;
  c.token = sign;
  if (has_point) {
    c.token += digits.substr(0, point);
    c.token += '.';
    c.token += digits.substr(point);
  } else {
    c.token += digits;
  }
  const std::int64_t fraction_count =
      has_point ? static_cast<std::int64_t>(digits.size() - point) : 0;
  c.adjusted = written_exponent - fraction_count;
  if (!marker.empty()) {
    c.token += marker;
    if (written_exponent < 0) {
      c.token += '-';
    } else if (plus_in_exponent) {
      c.token += '+';
    }
    c.token += std::string(static_cast<std::size_t>(exponent_zeros), '0');
    c.token += std::to_string(written_exponent < 0 ? -written_exponent : written_exponent);
  }
  return c;
}

// Random digit strings of 1 to 64 digits, with or without a point, sign and
// exponent, whose decimal magnitude lands across the whole range: ordinary
// numbers, the denormals, both ends of the format and beyond them.
DecimalCase random_case(std::mt19937_64& rng) {
  const auto pick = [&rng](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
  };
  for (;;) {
    const std::string_view signs[] = {"", "+", "-"};
    const std::string_view sign = signs[pick(0, 2)];
    const std::size_t count =
        static_cast<std::size_t>(pick(0, 1) == 0 ? pick(1, 19) : pick(20, 64));
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + pick(0, 9));
    if (pick(0, 9) == 0) digits[0] = '0';
    if (pick(0, 9) == 0) digits.back() = '0';

    std::int64_t magnitude = 0;  // about digits + adjusted exponent
    switch (pick(0, 9)) {
      case 0: magnitude = pick(-4960, -4925); break;  // denormals and zero
      case 1: magnitude = pick(4925, 4940); break;    // around the largest value
      case 2: magnitude = pick(-5400, 5400); break;   // also past the bounds
      case 3:
      case 4: magnitude = pick(-30, 40); break;  // everyday numbers
      default: magnitude = pick(-4960, 4940); break;
    }
    const bool has_point = pick(0, 2) != 0;
    const std::size_t point = static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(count)));
    const std::int64_t fraction_count = has_point ? static_cast<std::int64_t>(count - point) : 0;
    const std::int64_t written = magnitude - static_cast<std::int64_t>(count) + fraction_count;
    const bool no_exponent = written == 0 && pick(0, 1) == 0;
    DecimalCase c =
        make_case(sign, digits, point, has_point, no_exponent ? "" : (pick(0, 1) ? "e" : "E"),
                  written, pick(0, 4) == 0 ? static_cast<int>(pick(1, 3)) : 0, pick(0, 1) == 0);
    if (c.token.size() <= 64) return c;
  }
}

TEST(RealReaderRounding, RandomDigitStringsAgreeWithExactArithmetic) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    expect_correctly_rounded(random_case(rng));
    if (HasFailure()) return;
  }
}

// The longest digit strings at the ends of the range, where the reader's exact
// numbers are widest (see Bignum::capacity_limbs): 59 digits (58 after a sign)
// with a four-digit exponent just inside the overflow bound, 58 (57) with "e-"
// and four digits just inside the bound of zero, 64 digits alone, a point and 63.
TEST(RealReaderRounding, LongestTokensAtTheEndsOfTheRangeAgreeWithExactArithmetic) {
  const std::string nines(64, '9');
  const std::string ones(64, '1');
  // The largest extended value, about 1.18973e4932, to 57 digits.
  const std::string largest_digits = "118973149535723176502126385303097020516906332229462420044";
  const DecimalCase cases[] = {
      make_case("", nines.substr(0, 59), 0, false, "e", 4874, 0, false),
      make_case("-", ones.substr(0, 58), 0, false, "e", 4875, 0, false),
      make_case("", largest_digits + "03", 0, false, "e", 4874, 0, false),
      make_case("", largest_digits + "32", 0, false, "e", 4874, 0, false),
      make_case("", nines.substr(0, 58), 0, false, "e", -5008, 0, false),
      make_case("-", ones.substr(0, 57), 0, false, "e", -5007, 0, false),
      make_case("", "1" + std::string(57, '0'), 0, false, "e", -5008, 0, false),
      make_case("", nines, 0, false, "", 0, 0, false),
      make_case("", nines.substr(0, 63), 0, true, "", 0, 0, false),
      make_case("-", std::string(53, '0') + "1", 1, true, "E", -4896, 0, false),
  };
  for (const DecimalCase& c : cases) {
    ASSERT_LE(c.token.size(), 64U) << c.token;
    expect_correctly_rounded(c);
  }
}

// Exact decimal arithmetic for building tokens near midpoints: base 10^9
// limbs, least significant first. Independent of the library's Bignum on purpose.
class DecimalDigits {
 public:
  explicit DecimalDigits(Uint128 value) {
    do {
      const auto division = divide(value, limb_base);
      limbs_.push_back(division.remainder);
      value = division.quotient;
    } while (value != 0);
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % limb_base);
      carry = product / limb_base;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % limb_base));
      carry /= limb_base;
    }
  }

  // Multiplies by base^count, in steps of base^step (which must fit 32 bits).
  void multiply_power(std::uint32_t base, int count, int step) {
    std::uint32_t step_factor = 1;
    for (int i = 0; i < step; ++i) step_factor *= base;
    for (; count >= step; count -= step) multiply(step_factor);
    for (; count > 0; --count) multiply(base);
  }

  std::string text() const {
    std::string result = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(limbs_[i]);
      result += std::string(9 - part.size(), '0') + part;
    }
    return result;
  }

 private:
  static constexpr std::uint32_t limb_base = 1'000'000'000U;
  std::vector<std::uint32_t> limbs_;
};

// The midpoint (2 * significand + 1) * 2^(lsb - 1) as digits * 10^exponent.
struct ExactDecimal {
  std::string digits;
  std::int64_t exponent;
};

ExactDecimal midpoint_decimal(std::uint64_t significand, int lsb) {
  DecimalDigits number((Uint128{significand} << 1) + 1);
  std::int64_t exponent = 0;
  if (lsb - 1 >= 0) {
    number.multiply_power(2, lsb - 1, 29);
  } else {
    // 2^-j = 5^j / 10^j.
    number.multiply_power(5, 1 - lsb, 13);
    exponent = lsb - 1;
  }
  std::string digits = number.text();
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  return {digits, exponent};
}

std::string add_one(std::string digits) {
  std::size_t at = digits.size();
  while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
  if (at == 0) return "1" + digits;
  ++digits[at - 1];
  return digits;
}

// Requires digits > 0; the result keeps its length ("1230" gives "1229").
std::string subtract_one(std::string digits) {
  std::size_t at = digits.size();
  while (digits[at - 1] == '0') digits[--at] = '9';
  --digits[at - 1];
  return digits;
}

// Tokens just below, just above and (when it fits) exactly at midpoints
// between neighbouring extended values, across the normal range, among the
// denormals, at the top of the format and where exact ties fit a token.
TEST(RealReaderRounding, NearHalfwayTokensAgreeWithExactArithmetic) {
  std::mt19937_64 rng(77031);
  const auto pick = [&rng](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
  };
  int ties_met = 0;
  for (int i = 0; i < 400; ++i) {
    std::uint64_t significand = rng() | top_bit;
    int lsb = 0;
    switch (i % 8) {
      case 0:  // a denormal of any width
        significand = rng() >> pick(1, 63);
        lsb = min_lsb_exponent;
        break;
      case 1:  // the top of the format, or just below it
        significand = ~std::uint64_t{0} - static_cast<std::uint64_t>(pick(0, 3));
        lsb = 16320;
        break;
      case 2:
      case 3:  // small magnitudes, where exact ties fit in 64 characters
        lsb = static_cast<int>(pick(-50, 120));
        break;
      default: lsb = static_cast<int>(pick(min_lsb_exponent, 16320)); break;
    }
    const ExactDecimal midpoint = midpoint_decimal(significand, lsb);
    const bool negative = pick(0, 1) == 0;
    const std::string sign = negative ? "-" : "";

    // Keep as many leading digits as the token allows (sometimes fewer).
    const auto token_for = [&](const std::string& digits, std::int64_t exponent) {
      DecimalCase c;
      c.negative = negative;
      c.digits = digits;
      c.adjusted = exponent;
      c.token = sign + digits + "e" + std::to_string(exponent);
      return c;
    };
    std::size_t keep = 64 - sign.size() - 1 - std::to_string(midpoint.exponent).size() - 3;
    if (pick(0, 2) == 0) keep = static_cast<std::size_t>(pick(20, static_cast<std::int64_t>(keep)));
    if (midpoint.digits.size() <= keep) {
      // The midpoint itself, and one unit of a further digit on either side.
      const std::string below = subtract_one(midpoint.digits + "0");
      const std::string above = midpoint.digits + "1";
      const DecimalCase tie = token_for(midpoint.digits, midpoint.exponent);
      expect_correctly_rounded(tie);
      EXPECT_TRUE(Oracle(tie).is_midpoint_above(significand, lsb)) << tie.token;
      ++ties_met;
      for (const std::string& near : {below, above}) {
        const DecimalCase c = token_for(near, midpoint.exponent - 1);
        if (c.token.size() <= 64) expect_correctly_rounded(c);
      }
    } else {
      // The midpoint cut to `keep` digits lies just below it; one unit more, just above.
      const std::int64_t dropped = static_cast<std::int64_t>(midpoint.digits.size() - keep);
      const std::string truncated = midpoint.digits.substr(0, keep);
      expect_correctly_rounded(token_for(truncated, midpoint.exponent + dropped));
      expect_correctly_rounded(token_for(add_one(truncated), midpoint.exponent + dropped));
    }
    if (HasFailure()) return;
  }
  // The small magnitudes must really have produced exact ties.
  EXPECT_GT(ties_met, 20);
}

}  // namespace
}  // namespace real_reader_test
