// The extended arithmetic (extended.h, real_store.h) on tables whose expected
// values are written out bit for bit (bits80.h): one checker per operation,
// rows grouped by the property they probe, run on every target. Where the x87
// unit exists, each checker asks it too (x87_oracle.h): the same rows, a
// second time, bit for bit and fault for fault.

#include "extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bits80.h"
#include "real_store.h"
#include "x87_oracle.h"

// The file's own names, apart from those of the other number tests.
namespace extended_test {
namespace {

using bits80::Bits80;
using bits80::describe;
using bits80::invalid;
using bits80::minus;
using bits80::overflow;
using bits80::plus;
using console::Extended;

// Bit 63 is the explicit leading one of an extended significand, set in every normal value. The
// tables also use it as the plain integer 2^63, for divisors and for stores at the edge of the
// 64-bit range.
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
// As a significand, this is the largest below the next power of two, so rounding it up to fewer
// bits carries into the exponent. As a divisor it is 2^64 - 1.
constexpr std::uint64_t all_ones = ~std::uint64_t{0};
// Its magnitude, 2^63, has no positive counterpart in the type, so code that takes the magnitude
// has to do it in unsigned arithmetic.
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
// The biased exponent shared by infinities and NaNs; special - 1 therefore belongs to the largest
// finite values.
constexpr std::uint16_t special = Extended::max_biased_exponent;
// Also serves directly as a biased exponent in the tables, where it stands for 2^0.
constexpr int bias = Extended::exponent_bias;

// Doubles are compared as 16 hex digits and not with ==, because a NaN never equals itself and -0
// equals 0. The text needs 17 bytes with its terminator, so the buffer does not truncate it.
std::string double_bits(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return text;
}

// m * 2^e (m > 0) with the given sign, a normal extended value.
Extended scaled(std::uint64_t m, int e, bool negative = false) {
  // Distance that brings the highest set bit of m to bit 63. For m == 0 it would be 64, and
  // shifting a 64-bit value that far is undefined, hence the precondition m > 0.
  const int shift = std::countl_zero(m);
  // Shifting m left by shift lowers its scale to e - shift, and the leading bit weighs 2^63 times
  // that. For scaled(3, -1), shift is 62, the exponent is -1 - 62 + 63 + 16383 = 0x3FFF and the
  // significand 0xC000000000000000, which is 1.5. The cast checks no range, so callers must choose
  // m and e that give a biased exponent from 1 to special - 1.
  return {negative, static_cast<std::uint16_t>(e - shift + 63 + bias), m << shift};
}

// --- Checkers ------------------------------------------------------------------

struct FromInt64Row {
  // Streamed into the failure message too, so the rows need no name.
  std::int64_t value;
  // Sign, biased exponent and significand: {plus, 0x4000, 0xC000000000000000} is 1.5 * 2^1 = 3.
  Bits80 expected;
};

// Both sides pass through describe, which accepts an Extended as well as a Bits80, so the
// comparison covers sign, exponent and significand alike. EXPECT_EQ does not stop the test, so one
// wrong row leaves the later rows running.
void expect_from_int64(const FromInt64Row& row) {
  EXPECT_EQ(describe(Extended::from_int64(row.value)), describe(row.expected)) << row.value;
#if X87_ORACLE
  // The unit is held to the same expected value as the library. A failure marked "x87:" alone puts
  // the table or the oracle in doubt, while one without the mark points at the library code.
  EXPECT_EQ(describe(x87::from_int64(row.value)), describe(row.expected)) << "x87: " << row.value;
#endif
}

// The double is given by its bits, so that no floating-point register of the
// target (the x87's, on 32-bit x86) can quiet a signalling NaN on the way.
struct FromDoubleRow {
  // Printed on failure, since the raw bits say little about which case broke.
  const char* name;
  std::uint64_t double_bits;
  Bits80 expected;
};

// The conversion is exact for each finite double, as 64 significand bits hold all 53 of a
// double's, so these rows involve no rounding.
void expect_from_double(const FromDoubleRow& row) {
  const auto value = std::bit_cast<double>(row.double_bits);
  EXPECT_EQ(describe(Extended::from_double(value)), describe(row.expected)) << row.name;
#if X87_ORACLE
  EXPECT_EQ(describe(x87::from_double(value)), describe(row.expected)) << "x87: " << row.name;
#endif
}

// The dividend is signed and the divisor unsigned with all 64 bits in use, so divisors above
// int64_max, such as 2^64 - 1, can appear in a row.
struct DivideRow {
  std::int64_t dividend;
  std::uint64_t divisor;
  Bits80 expected;
};

// Only the quotient's bits are compared. Division by zero is therefore checked through the
// infinity or NaN it returns, not through a fault flag.
void expect_divide(const DivideRow& row) {
  EXPECT_EQ(describe(console::divide(row.dividend, row.divisor)), describe(row.expected))
      << row.dividend << " / " << row.divisor;
#if X87_ORACLE
  EXPECT_EQ(describe(x87::divide(row.dividend, row.divisor)), describe(row.expected))
      << "x87: " << row.dividend << " / " << row.divisor;
#endif
}

// Taking a vector lets each test pass its table as a braced list, without naming the row type.
void expect_divide_rows(const std::vector<DivideRow>& rows) {
  for (const DivideRow& row : rows) expect_divide(row);
}

// A store's result: a double by its bits, or a 64-bit integer, with the fault
// (overflow for the double, invalid for the integer).
struct DoubleResult {
  // The expected bits are checked even when a fault is expected: an overflow row still demands an
  // infinity of the right sign.
  std::uint64_t double_bits;
  // Defaults to no fault, so a row such as {0x3FF0000000000000} also asserts that overflow was not
  // reported.
  bits80::Flags flags = bits80::none;
};

// With invalid set, the tables expect the value 0. The value is compared in that case too, so both
// the library's store and the oracle's have to deliver 0 with the fault.
struct CompResult {
  std::int64_t value;
  bits80::Flags flags = bits80::none;
};

struct DoubleStoreRow {
  // A std::string, so that the checker can put "x87: " in front of it and special rows can hand
  // over their own names.
  std::string name;
  Extended value;
  DoubleResult expected;
};

struct CompStoreRow {
  std::string name;
  Extended value;
  CompResult expected;
};

// Shared by the library's result and the oracle's, which both arrive as a DoubleStore. The bits
// and the flag are separate expectations, so a failure shows which of the two is wrong.
void expect_double_result(const std::string& name, const console::DoubleStore& got,
                          const DoubleResult& expected) {
  EXPECT_EQ(double_bits(got.value), double_bits(std::bit_cast<double>(expected.double_bits)))
      << name;
  // An equality and not a mask test: the row must carry exactly overflow for the flag to be
  // expected. Any other flags value demands that overflow is clear.
  EXPECT_EQ(got.overflow, expected.flags == overflow) << name;
}

// The integer counterpart of expect_double_result. Plain == is enough for the value here, as
// integers have neither NaNs nor a negative zero.
void expect_comp_result(const std::string& name, const console::CompStore& got,
                        const CompResult& expected) {
  EXPECT_EQ(got.value, expected.value) << name;
  EXPECT_EQ(got.invalid, expected.flags == invalid) << name;
}

// Rounding and the overflow flag are checked together, since a value can leave the double range
// through rounding alone.
void expect_store_double(const DoubleStoreRow& row) {
  expect_double_result(row.name, console::store_double(row.value), row.expected);
#if X87_ORACLE
  expect_double_result("x87: " + row.name, x87::store_double(row.value), row.expected);
#endif
}

// Ties, range and the invalid flag all go through this one path, first for the library and then,
// where the unit exists, for the x87.
void expect_store_comp(const CompStoreRow& row) {
  expect_comp_result(row.name, console::store_comp(row.value), row.expected);
#if X87_ORACLE
  expect_comp_result("x87: " + row.name, x87::store_comp(row.value), row.expected);
#endif
}

// Rows every store is checked with: zeros, the special encodings, denormals
// and the extended format's own extremes, with what each store gives.
struct SpecialRow {
  // One input with two expected results, so that both stores are run over the same encodings.
  // Adding a row here means giving the outcome for each store.
  std::string name;
  Extended value;
  DoubleResult to_double;
  CompResult to_comp;
};

// The table is built on the first call and then shared by reference, so callers must not expect a
// fresh copy. The double and the integer tests each turn its rows into their own row type.
const std::vector<SpecialRow>& special_rows() {
  // A NaN's payload is cut to the double's 52 fraction bits, not rounded, and the quiet bit is
  // set: 0xC123456789ABCDEF shifted right by 11 gives the fraction 0x82468ACF13579. Without the
  // quiet bit, the signalling NaN whose payload is shifted out would turn into an infinity.
  // Encodings with a nonzero exponent but a clear integer bit become the default NaN
  // 0xFFF8000000000000 whatever their sign, while a pseudo-denormal is a valid tiny value and
  // stores as zero.
  static const std::vector<SpecialRow> rows = {
      {"zero", Extended::zero(false), {0x0000000000000000}, {0}},
      {"negative zero", Extended::zero(true), {0x8000000000000000}, {0}},
      {"infinity", Extended::infinity(false), {0x7FF0000000000000}, {0, invalid}},
      {"negative infinity", Extended::infinity(true), {0xFFF0000000000000}, {0, invalid}},
      {"quiet NaN", {false, special, 0xC000000000000000U}, {0x7FF8000000000000}, {0, invalid}},
      {"negative quiet NaN with a payload",
       {true, special, 0xC123456789ABCDEFU},
       {0xFFF82468ACF13579},
       {0, invalid}},
      {"signalling NaN", {false, special, 0x8000000000000001U}, {0x7FF8000000000000}, {0, invalid}},
      {"signalling NaN with a high payload",
       {true, special, 0xBFFFFFFFFFFFF800U},
       {0xFFFFFFFFFFFFFFFF},
       {0, invalid}},
      {"pseudo-infinity", {false, special, 0}, {0xFFF8000000000000}, {0, invalid}},
      {"pseudo-NaN", {true, special, 0x4000000000000000U}, {0xFFF8000000000000}, {0, invalid}},
      {"unnormal", {false, bias, 0x4000000000000000U}, {0xFFF8000000000000}, {0, invalid}},
      {"unnormal zero", {true, 1, 0}, {0xFFF8000000000000}, {0, invalid}},
      {"pseudo-denormal", {false, 0, integer_bit | 5}, {0x0000000000000000}, {0}},
      {"smallest extended denormal", {false, 0, 1}, {0x0000000000000000}, {0}},
      {"largest extended denormal", {true, 0, integer_bit - 1}, {0x8000000000000000}, {0}},
      {"smallest extended normal", {false, 1, integer_bit}, {0x0000000000000000}, {0}},
      {"largest extended",
       {false, special - 1, all_ones},
       {0x7FF0000000000000, overflow},
       {0, invalid}},
      {"negative largest extended",
       {true, special - 1, all_ones},
       {0xFFF0000000000000, overflow},
       {0, invalid}},
  };
  return rows;
}

// --- From a 64-bit integer and from a double -------------------------------------

TEST(ExtendedFromInt64, IntegerExtremesAndPowersOfTwo) {
  // The exponent follows the highest set bit: int64_max has 63 bits, giving 0x3FFF + 62 = 0x403D
  // and a significand shifted left by one, ending in E. int64_min is a power of two one binade
  // higher, 0x403E. 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold;
  // its low bit must survive as 0x400.
  const FromInt64Row rows[] = {
      {0, {plus, 0x0000, 0x0000000000000000}},
      {1, {plus, 0x3FFF, 0x8000000000000000}},
      {-1, {minus, 0x3FFF, 0x8000000000000000}},
      {2, {plus, 0x4000, 0x8000000000000000}},
      {3, {plus, 0x4000, 0xC000000000000000}},
      {int64_max, {plus, 0x403D, 0xFFFFFFFFFFFFFFFE}},
      {int64_min, {minus, 0x403E, 0x8000000000000000}},
      {int64_min + 1, {minus, 0x403D, 0xFFFFFFFFFFFFFFFE}},
      {int64_max - 1, {plus, 0x403D, 0xFFFFFFFFFFFFFFFC}},
      {4611686018427387904, {plus, 0x403D, 0x8000000000000000}},
      {-4611686018427387904, {minus, 0x403D, 0x8000000000000000}},
      {9007199254740993, {plus, 0x4034, 0x8000000000000400}},
      {1000000007, {plus, 0x401C, 0xEE6B281C00000000}},
  };
  for (const FromInt64Row& row : rows) expect_from_int64(row);
}

// The integer conversion's rows have a single zero; here the sign of zero has to be kept as well,
// and so do the NaN payloads.
TEST(ExtendedFromDouble, ZerosDenormalsNormalsAndSpecials) {
  // The fraction moves left by 11 under an explicit integer bit, and the exponent is rebiased by
  // 16383 - 1023: for 0.1, 0x3FB becomes 0x3FFB. Double denormals turn into normal values, so they
  // must be normalised: 2^-1074 has the exponent 16383 - 1074 = 0x3BCD. A signalling NaN comes out
  // quiet, with its payload bit 1 at 0x800 and bit 62 added.
  const FromDoubleRow rows[] = {
      {"0", 0x0000000000000000, {plus, 0x0000, 0x0000000000000000}},
      {"-0", 0x8000000000000000, {minus, 0x0000, 0x0000000000000000}},
      {"1", 0x3FF0000000000000, {plus, 0x3FFF, 0x8000000000000000}},
      {"-1", 0xBFF0000000000000, {minus, 0x3FFF, 0x8000000000000000}},
      {"0.1", 0x3FB999999999999A, {plus, 0x3FFB, 0xCCCCCCCCCCCCD000}},
      {"-2.675", 0xC005666666666666, {minus, 0x4000, 0xAB33333333333000}},
      {"the smallest denormal", 0x0000000000000001, {plus, 0x3BCD, 0x8000000000000000}},
      {"minus the smallest denormal", 0x8000000000000001, {minus, 0x3BCD, 0x8000000000000000}},
      {"the largest denormal", 0x000FFFFFFFFFFFFF, {plus, 0x3C00, 0xFFFFFFFFFFFFF000}},
      {"the smallest normal", 0x0010000000000000, {plus, 0x3C01, 0x8000000000000000}},
      {"minus the smallest normal", 0x8010000000000000, {minus, 0x3C01, 0x8000000000000000}},
      {"the largest double", 0x7FEFFFFFFFFFFFFF, {plus, 0x43FE, 0xFFFFFFFFFFFFF800}},
      {"minus the largest double", 0xFFEFFFFFFFFFFFFF, {minus, 0x43FE, 0xFFFFFFFFFFFFF800}},
      {"2^-52", 0x3CB0000000000000, {plus, 0x3FCB, 0x8000000000000000}},
      {"infinity", 0x7FF0000000000000, {plus, 0x7FFF, 0x8000000000000000}},
      {"minus infinity", 0xFFF0000000000000, {minus, 0x7FFF, 0x8000000000000000}},
      {"quiet NaN", 0x7FF8000000000000, {plus, 0x7FFF, 0xC000000000000000}},
      {"negative quiet NaN", 0xFFF8000000000000, {minus, 0x7FFF, 0xC000000000000000}},
      {"signalling NaN", 0x7FF0000000000001, {plus, 0x7FFF, 0xC000000000000800}},
      {"negative signalling NaN, every payload bit",
       0xFFF7FFFFFFFFFFFF,
       {minus, 0x7FFF, 0xFFFFFFFFFFFFF800}},
      {"quiet NaN with a payload", 0x7FFABCDEF0123456, {plus, 0x7FFF, 0xD5E6F78091A2B000}},
  };
  for (const FromDoubleRow& row : rows) expect_from_double(row);
}

// --- The mean's division -------------------------------------------------------------

TEST(ExtendedDivide, RepeatingQuotientsRoundToNearest) {
  // The rows cross a few dividends with the same divisors. 1 / 3 repeats the bits 10, so the part
  // cut off starts with a one and the last digit rounds up to B; 5 / 3 ends in 5 because its cut
  // part starts with a zero. Negating the dividend may change only the sign, and doubling it only
  // the exponent. A few exact quotients, such as 10 / 10, sit among the repeating ones.
  expect_divide_rows({
      {1, 3, {plus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {1, 6, {plus, 0x3FFC, 0xAAAAAAAAAAAAAAAB}},
      {1, 7, {plus, 0x3FFC, 0x9249249249249249}},
      {1, 9, {plus, 0x3FFB, 0xE38E38E38E38E38E}},
      {1, 11, {plus, 0x3FFB, 0xBA2E8BA2E8BA2E8C}},
      {1, 10, {plus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},
      {1, 1000, {plus, 0x3FF5, 0x83126E978D4FDF3B}},
      {1, 536870911, {plus, 0x3FE2, 0x8000000400000020}},
      {-1, 3, {minus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {-1, 6, {minus, 0x3FFC, 0xAAAAAAAAAAAAAAAB}},
      {-1, 7, {minus, 0x3FFC, 0x9249249249249249}},
      {-1, 9, {minus, 0x3FFB, 0xE38E38E38E38E38E}},
      {-1, 11, {minus, 0x3FFB, 0xBA2E8BA2E8BA2E8C}},
      {-1, 10, {minus, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},
      {-1, 1000, {minus, 0x3FF5, 0x83126E978D4FDF3B}},
      {-1, 536870911, {minus, 0x3FE2, 0x8000000400000020}},
      {2, 3, {plus, 0x3FFE, 0xAAAAAAAAAAAAAAAB}},
      {2, 6, {plus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {2, 7, {plus, 0x3FFD, 0x9249249249249249}},
      {2, 9, {plus, 0x3FFC, 0xE38E38E38E38E38E}},
      {2, 11, {plus, 0x3FFC, 0xBA2E8BA2E8BA2E8C}},
      {2, 10, {plus, 0x3FFC, 0xCCCCCCCCCCCCCCCD}},
      {2, 1000, {plus, 0x3FF6, 0x83126E978D4FDF3B}},
      {2, 536870911, {plus, 0x3FE3, 0x8000000400000020}},
      {5, 3, {plus, 0x3FFF, 0xD555555555555555}},
      {5, 6, {plus, 0x3FFE, 0xD555555555555555}},
      {5, 7, {plus, 0x3FFE, 0xB6DB6DB6DB6DB6DB}},
      {5, 9, {plus, 0x3FFE, 0x8E38E38E38E38E39}},
      {5, 11, {plus, 0x3FFD, 0xE8BA2E8BA2E8BA2F}},
      {5, 10, {plus, 0x3FFE, 0x8000000000000000}},
      {5, 1000, {plus, 0x3FF7, 0xA3D70A3D70A3D70A}},
      {5, 536870911, {plus, 0x3FE4, 0xA000000500000028}},
      {10, 3, {plus, 0x4000, 0xD555555555555555}},
      {10, 6, {plus, 0x3FFF, 0xD555555555555555}},
      {10, 7, {plus, 0x3FFF, 0xB6DB6DB6DB6DB6DB}},
      {10, 9, {plus, 0x3FFF, 0x8E38E38E38E38E39}},
      {10, 11, {plus, 0x3FFE, 0xE8BA2E8BA2E8BA2F}},
      {10, 10, {plus, 0x3FFF, 0x8000000000000000}},
      {10, 1000, {plus, 0x3FF8, 0xA3D70A3D70A3D70A}},
      {10, 536870911, {plus, 0x3FE5, 0xA000000500000028}},
      {3999999995, 3, {plus, 0x401D, 0x9EF21AA755555555}},
      {3999999995, 6, {plus, 0x401C, 0x9EF21AA755555555}},
      {3999999995, 7, {plus, 0x401C, 0x883D3B6ADB6DB6DB}},
      {3999999995, 9, {plus, 0x401B, 0xD3ED78DF1C71C71C}},
      {3999999995, 11, {plus, 0x401B, 0xAD653459745D1746}},
      {3999999995, 10, {plus, 0x401B, 0xBEBC1FFC00000000}},
      {3999999995, 1000, {plus, 0x4014, 0xF423FFFAE147AE14}},
      {3999999995, 536870911, {plus, 0x4001, 0xEE6B280273594014}},
      {-7, 3, {minus, 0x4000, 0x9555555555555555}},
      {-7, 6, {minus, 0x3FFF, 0x9555555555555555}},
      {-7, 7, {minus, 0x3FFF, 0x8000000000000000}},
      {-7, 9, {minus, 0x3FFE, 0xC71C71C71C71C71C}},
      {-7, 11, {minus, 0x3FFE, 0xA2E8BA2E8BA2E8BA}},
      {-7, 10, {minus, 0x3FFE, 0xB333333333333333}},
      {-7, 1000, {minus, 0x3FF7, 0xE5604189374BC6A8}},
      {-7, 536870911, {minus, 0x3FE4, 0xE000000700000038}},
      {1000000007, 3, {plus, 0x401B, 0x9EF21ABD55555555}},
      {1000000007, 6, {plus, 0x401A, 0x9EF21ABD55555555}},
      {1000000007, 7, {plus, 0x401A, 0x883D3B7DB6DB6DB7}},
      {1000000007, 9, {plus, 0x4019, 0xD3ED78FC71C71C72}},
      {1000000007, 11, {plus, 0x4019, 0xAD653471745D1746}},
      {1000000007, 10, {plus, 0x4019, 0xBEBC201666666666}},
      {1000000007, 1000, {plus, 0x4012, 0xF424001CAC083127}},
      {1000000007, 536870911, {plus, 0x3FFF, 0xEE6B28237359411C}},
  });
}

// Nothing may be rounded here, so a stray increment of the last bit shows at once. Zero has no
// leading bit to normalise and must come out as exponent 0 and significand 0, with a plus sign.
TEST(ExtendedDivide, ExactQuotients) {
  expect_divide_rows({
      {10, 4, {plus, 0x4000, 0xA000000000000000}},
      {-9, 3, {minus, 0x4000, 0xC000000000000000}},
      {0, 7, {plus, 0x0000, 0x0000000000000000}},
      {int64_min, 1, {minus, 0x403E, 0x8000000000000000}},
      {int64_max, 1, {plus, 0x403D, 0xFFFFFFFFFFFFFFFE}},
      {int64_min, 2, {minus, 0x403D, 0x8000000000000000}},
      {std::int64_t{1} << 62, std::uint64_t{1} << 62, {plus, 0x3FFF, 0x8000000000000000}},
  });
}

// A span of one element: its mean is the element itself, the whole 32-bit range.
TEST(ExtendedDivide, OneElement) {
  // Dividing by 1 leaves only the normalisation: 999 is 1111100111 in binary, ten bits, so the
  // exponent is 0x3FFF + 9 = 0x4008 and the significand starts with 0xF9C.
  expect_divide_rows({
      {-2147483648, 1, {minus, 0x401E, 0x8000000000000000}},
      {2147483647, 1, {plus, 0x401D, 0xFFFFFFFE00000000}},
      {0, 1, {plus, 0x0000, 0x0000000000000000}},
      {-1, 1, {minus, 0x3FFF, 0x8000000000000000}},
      {999, 1, {plus, 0x4008, 0xF9C0000000000000}},
  });
}

// No quotient lies halfway between two 64-bit significands: when it ends at
// all in binary, its odd part is at most the dividend's, below 2^63, and
// fits. The ties that matter are those of the two decimals the mean is
// written with: exact eighths, and quotients at x.xx5 that do not end in
// binary, whose side of the tie the rounded quotient decides (1 / 200 lies
// below 0.005, 201 / 40 above 5.025).
TEST(ExtendedDivide, QuotientsAtTheTiesOfTwoDecimals) {
  // The eighths are stored exactly, so 0.125 stays a true tie. For 1 / 200 the bits cut off after
  // ...D70A start with a zero and the significand rounds down; for 201 / 40 they continue ...CCCC
  // and round up to ...CCCD. The last two rows, 4.9975 and -5.0025, approach 5.00 in magnitude
  // from either side.
  expect_divide_rows({
      {1, 8, {plus, 0x3FFC, 0x8000000000000000}},
      {-3, 8, {minus, 0x3FFD, 0xC000000000000000}},
      {21, 8, {plus, 0x4000, 0xA800000000000000}},
      {999, 8, {plus, 0x4005, 0xF9C0000000000000}},
      {1, 200, {plus, 0x3FF7, 0xA3D70A3D70A3D70A}},
      {-1, 200, {minus, 0x3FF7, 0xA3D70A3D70A3D70A}},
      {201, 40, {plus, 0x4001, 0xA0CCCCCCCCCCCCCD}},
      {1999, 400, {plus, 0x4001, 0x9FEB851EB851EB85}},
      {-2001, 400, {minus, 0x4001, 0xA0147AE147AE147B}},
  });
}

TEST(ExtendedDivide, SumsOfTheLongestSpans) {
  // 2^29 - 1 elements, each at most 2^31 in magnitude.
  constexpr std::uint64_t longest = (std::uint64_t{1} << 29) - 1;
  // This is 2^60 - 2^31, well inside the signed range, so neither the shift nor the negations in
  // the table overflow.
  constexpr std::int64_t largest_sum = static_cast<std::int64_t>(longest) << 31;
  // The mean of the largest sum is exactly 2^31, exponent 0x401E. Taking one off the sum lowers
  // the mean by about 2^-29, which drops it into the binade below, where the last bit is worth
  // 2^-33: 16 such steps under the top give 0x401D and ...FFF0.
  expect_divide_rows({
      {largest_sum, longest, {plus, 0x401E, 0x8000000000000000}},
      {largest_sum, longest - 1, {plus, 0x401E, 0x8000000400000040}},
      {largest_sum, std::uint64_t{1} << 28, {plus, 0x401E, 0xFFFFFFF800000000}},
      {largest_sum, 2, {plus, 0x4039, 0xFFFFFFF800000000}},
      {-largest_sum, longest, {minus, 0x401E, 0x8000000000000000}},
      {-largest_sum, longest - 1, {minus, 0x401E, 0x8000000400000040}},
      {-largest_sum, std::uint64_t{1} << 28, {minus, 0x401E, 0xFFFFFFF800000000}},
      {-largest_sum, 2, {minus, 0x4039, 0xFFFFFFF800000000}},
      {largest_sum - 1, longest, {plus, 0x401D, 0xFFFFFFFFFFFFFFF0}},
      {largest_sum - 1, longest - 1, {plus, 0x401E, 0x8000000400000038}},
      {largest_sum - 1, std::uint64_t{1} << 28, {plus, 0x401E, 0xFFFFFFF7FFFFFFF0}},
      {largest_sum - 1, 2, {plus, 0x4039, 0xFFFFFFF7FFFFFFF0}},
      {-largest_sum + 12345, longest, {minus, 0x401D, 0xFFFFFFFFFFFCFC70}},
      {-largest_sum + 12345, longest - 1, {minus, 0x401E, 0x80000003FFFE7E78}},
      {-largest_sum + 12345, std::uint64_t{1} << 28, {minus, 0x401E, 0xFFFFFFF7FFFCFC70}},
      {-largest_sum + 12345, 2, {minus, 0x4039, 0xFFFFFFF7FFFCFC70}},
      {1, longest, {plus, 0x3FE2, 0x8000000400000020}},
      {1, longest - 1, {plus, 0x3FE2, 0x8000000800000080}},
      {1, std::uint64_t{1} << 28, {plus, 0x3FE3, 0x8000000000000000}},
      {1, 2, {plus, 0x3FFE, 0x8000000000000000}},
  });
}

TEST(ExtendedDivide, FullRangeOperandsAndTheEdgesAtTwoTo63) {
  // With divisors this large, a remainder can need a 65th bit when it is doubled, which small
  // divisors do not show. Rounding is as tight as it gets: 2^63 / (2^64 - 1) is 0.5 * (1 + 2^-64 +
  // 2^-128 + ...), where 2^-64 is exactly half of the last place, so only the tiny rest beyond it
  // makes the result end in 1 and not in 0.
  expect_divide_rows({
      {int64_min, integer_bit - 1, {minus, 0x3FFF, 0x8000000000000001}},
      {int64_min, integer_bit, {minus, 0x3FFF, 0x8000000000000000}},
      {int64_min, integer_bit + 1, {minus, 0x3FFE, 0xFFFFFFFFFFFFFFFE}},
      {int64_min, all_ones, {minus, 0x3FFE, 0x8000000000000001}},
      {int64_min, all_ones - 1, {minus, 0x3FFE, 0x8000000000000001}},
      {int64_min, 3, {minus, 0x403C, 0xAAAAAAAAAAAAAAAB}},
      {int64_min, std::uint64_t{1} << 32, {minus, 0x401E, 0x8000000000000000}},
      {int64_min, (std::uint64_t{1} << 32) + 1, {minus, 0x401D, 0xFFFFFFFF00000001}},
      {int64_min + 1, integer_bit - 1, {minus, 0x3FFF, 0x8000000000000000}},
      {int64_min + 1, integer_bit, {minus, 0x3FFE, 0xFFFFFFFFFFFFFFFE}},
      {int64_min + 1, integer_bit + 1, {minus, 0x3FFE, 0xFFFFFFFFFFFFFFFC}},
      {int64_min + 1, all_ones, {minus, 0x3FFD, 0xFFFFFFFFFFFFFFFF}},
      {int64_min + 1, all_ones - 1, {minus, 0x3FFE, 0x8000000000000000}},
      {int64_min + 1, 3, {minus, 0x403C, 0xAAAAAAAAAAAAAAA9}},
      {int64_min + 1, std::uint64_t{1} << 32, {minus, 0x401D, 0xFFFFFFFFFFFFFFFE}},
      {int64_min + 1, (std::uint64_t{1} << 32) + 1, {minus, 0x401D, 0xFFFFFFFEFFFFFFFF}},
      {int64_max, integer_bit - 1, {plus, 0x3FFF, 0x8000000000000000}},
      {int64_max, integer_bit, {plus, 0x3FFE, 0xFFFFFFFFFFFFFFFE}},
      {int64_max, integer_bit + 1, {plus, 0x3FFE, 0xFFFFFFFFFFFFFFFC}},
      {int64_max, all_ones, {plus, 0x3FFD, 0xFFFFFFFFFFFFFFFF}},
      {int64_max, all_ones - 1, {plus, 0x3FFE, 0x8000000000000000}},
      {int64_max, 3, {plus, 0x403C, 0xAAAAAAAAAAAAAAA9}},
      {int64_max, std::uint64_t{1} << 32, {plus, 0x401D, 0xFFFFFFFFFFFFFFFE}},
      {int64_max, (std::uint64_t{1} << 32) + 1, {plus, 0x401D, 0xFFFFFFFEFFFFFFFF}},
      {-1, integer_bit - 1, {minus, 0x3FC0, 0x8000000000000001}},
      {-1, integer_bit, {minus, 0x3FC0, 0x8000000000000000}},
      {-1, integer_bit + 1, {minus, 0x3FBF, 0xFFFFFFFFFFFFFFFE}},
      {-1, all_ones, {minus, 0x3FBF, 0x8000000000000001}},
      {-1, all_ones - 1, {minus, 0x3FBF, 0x8000000000000001}},
      {-1, 3, {minus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {-1, std::uint64_t{1} << 32, {minus, 0x3FDF, 0x8000000000000000}},
      {-1, (std::uint64_t{1} << 32) + 1, {minus, 0x3FDE, 0xFFFFFFFF00000001}},
      {1, integer_bit - 1, {plus, 0x3FC0, 0x8000000000000001}},
      {1, integer_bit, {plus, 0x3FC0, 0x8000000000000000}},
      {1, integer_bit + 1, {plus, 0x3FBF, 0xFFFFFFFFFFFFFFFE}},
      {1, all_ones, {plus, 0x3FBF, 0x8000000000000001}},
      {1, all_ones - 1, {plus, 0x3FBF, 0x8000000000000001}},
      {1, 3, {plus, 0x3FFD, 0xAAAAAAAAAAAAAAAB}},
      {1, std::uint64_t{1} << 32, {plus, 0x3FDF, 0x8000000000000000}},
      {1, (std::uint64_t{1} << 32) + 1, {plus, 0x3FDE, 0xFFFFFFFF00000001}},
      {3, integer_bit - 1, {plus, 0x3FC1, 0xC000000000000002}},
      {3, integer_bit, {plus, 0x3FC1, 0xC000000000000000}},
      {3, integer_bit + 1, {plus, 0x3FC1, 0xBFFFFFFFFFFFFFFF}},
      {3, all_ones, {plus, 0x3FC0, 0xC000000000000001}},
      {3, all_ones - 1, {plus, 0x3FC0, 0xC000000000000002}},
      {3, 3, {plus, 0x3FFF, 0x8000000000000000}},
      {3, std::uint64_t{1} << 32, {plus, 0x3FE0, 0xC000000000000000}},
      {3, (std::uint64_t{1} << 32) + 1, {plus, 0x3FE0, 0xBFFFFFFF40000001}},
  });
}

// x / 0 is an infinity of the dividend's sign; 0 / 0 the x87's default NaN.
TEST(ExtendedDivide, ByZero) {
  // The infinities need their integer bit, 0x8000000000000000; with a zero significand they would
  // be pseudo-infinities, which the stores treat as invalid. The default NaN carries a minus sign
  // although neither operand is negative.
  expect_divide_rows({
      {5, 0, {plus, 0x7FFF, 0x8000000000000000}},
      {-5, 0, {minus, 0x7FFF, 0x8000000000000000}},
      {0, 0, {minus, 0x7FFF, 0xC000000000000000}},
  });
}

// --- To a double -------------------------------------------------------------------

TEST(ExtendedToDouble, TiesGoToEven) {
  // A double drops the low 11 of the 64 significand bits, so a tie is a dropped part of exactly
  // 0x400. 1 + 2^-53 has an even last kept bit and stays, 1 + 3 * 2^-53 has an odd one and goes up
  // to ...02. Rounding 2^64 - 1 carries through all the kept bits, so the exponent must rise with
  // it.
  const std::vector<DoubleStoreRow> rows = {
      {"1 + 2^-53, a tie down", scaled((std::uint64_t{1} << 53) + 1, -53), {0x3FF0000000000000}},
      {"1 + 3 * 2^-53, a tie up", scaled((std::uint64_t{1} << 53) + 3, -53), {0x3FF0000000000002}},
      {"just above a tie",
       scaled(integer_bit + (std::uint64_t{1} << 10) + 1, -63),
       {0x3FF0000000000001}},
      {"just below a tie",
       scaled(integer_bit + (std::uint64_t{1} << 10) - 1, -63),
       {0x3FF0000000000000}},
      {"-1 - 2^-53", scaled((std::uint64_t{1} << 53) + 1, -53, true), {0xBFF0000000000000}},
      {"2^64 - 1, a carry into the next binade", scaled(all_ones, 0), {0x43F0000000000000}},
  };
  for (const DoubleStoreRow& row : rows) expect_store_double(row);
}

TEST(ExtendedToDouble, OverflowFromHalfAnUlpAboveTheLargestDouble) {
  // 53 one bits; times 2^971 this is the largest finite double.
  const std::uint64_t largest_significand = (std::uint64_t{1} << 53) - 1;
  // One more one bit, half a unit beyond the largest double when scaled by 2^970. Shifted left by
  // 10 it fills 64 bits, so adding or subtracting 1 reaches the neighbouring extended values
  // without wrapping.
  const std::uint64_t halfway = (std::uint64_t{1} << 54) - 1;
  // The even neighbour of the halfway value is 2^1024, out of range, so the tie itself overflows.
  // Its exponent before rounding is still 1023, which means the range has to be judged after
  // rounding and not before.
  const std::vector<DoubleStoreRow> rows = {
      {"largest double", scaled(largest_significand, 971), {0x7FEFFFFFFFFFFFFF}},
      {"one extended ulp below halfway", scaled((halfway << 10) - 1, 960), {0x7FEFFFFFFFFFFFFF}},
      {"halfway", scaled(halfway, 970), {0x7FF0000000000000, overflow}},
      {"-halfway", scaled(halfway, 970, true), {0xFFF0000000000000, overflow}},
      {"one extended ulp above halfway",
       scaled((halfway << 10) + 1, 960),
       {0x7FF0000000000000, overflow}},
      {"2^1024", scaled(1, 1024), {0x7FF0000000000000, overflow}},
      {"-2^1024", scaled(1, 1024, true), {0xFFF0000000000000, overflow}},
      {"2^1023", scaled(1, 1023), {0x7FE0000000000000}},
  };
  for (const DoubleStoreRow& row : rows) expect_store_double(row);
}

TEST(ExtendedToDouble, SmallestNormalsDenormalsAndZero) {
  // Below 2^-1022 the step stays at 2^-1074, so fewer bits are kept the smaller the value is, and
  // the rounding position moves. Rounding up from the largest denormal has to carry into the
  // exponent field and give 0x0010000000000000. 2^-16000 lies so far down that aligning it by a
  // plain shift would exceed the word's width. A result that shrinks to zero keeps its sign and
  // reports no overflow.
  const std::vector<DoubleStoreRow> rows = {
      {"smallest normal double", scaled(1, -1022), {0x0010000000000000}},
      {"just below the smallest normal double", scaled(all_ones, -1086), {0x0010000000000000}},
      {"halfway below the smallest normal",
       scaled((std::uint64_t{1} << 53) - 1, -1075),
       {0x0010000000000000}},
      {"smallest denormal double", scaled(1, -1074), {0x0000000000000001}},
      {"half the smallest denormal, a tie to zero", scaled(1, -1075), {0x0000000000000000}},
      {"-half the smallest denormal", scaled(1, -1075, true), {0x8000000000000000}},
      {"1.5 times the smallest denormal, a tie up", scaled(3, -1075), {0x0000000000000002}},
      {"2.5 times the smallest denormal, a tie down", scaled(5, -1075), {0x0000000000000002}},
      {"just above half the smallest denormal",
       scaled((std::uint64_t{1} << 25) + 1, -1100),
       {0x0000000000000001}},
      {"a quarter of the smallest denormal", scaled(1, -1076), {0x0000000000000000}},
      {"2^-16000", scaled(1, -16000), {0x0000000000000000}},
  };
  for (const DoubleStoreRow& row : rows) expect_store_double(row);
  for (const SpecialRow& row : special_rows()) {
    // Takes the name, the value and the double's column; the integer column of the same row is
    // used by the integer test.
    expect_store_double({row.name, row.value, row.to_double});
  }
}

// --- To a 64-bit integer --------------------------------------------------------------

TEST(ExtendedToInt64, TiesGoToEven) {
  // Halves go to the even integer: 1.5 and 2.5 both give 2. -0.5 gives plain 0, as an integer has
  // no negative zero. In 2.5 + 2^-61 a single bit far below the half breaks the tie and the result
  // is 3, so none of the dropped bits may be ignored.
  const std::vector<CompStoreRow> rows = {
      {"0.5", scaled(1, -1), {0}},
      {"1.5", scaled(3, -1), {2}},
      {"2.5", scaled(5, -1), {2}},
      {"-0.5", scaled(1, -1, true), {0}},
      {"-2.5", scaled(5, -1, true), {-2}},
      {"-3.5", scaled(7, -1, true), {-4}},
      {"2.5 + 2^-61", scaled((std::uint64_t{5} << 60) + 1, -61), {3}},
      {"0.5 - 2^-64", scaled(all_ones, -65), {0}},
      {"0.75", scaled(3, -2), {1}},
      {"2^-100", scaled(1, -100), {0}},
  };
  for (const CompStoreRow& row : rows) expect_store_comp(row);
}

TEST(ExtendedToInt64, EdgesAtTwoTo63) {
  // The range is not symmetric and applies to the rounded value. 2^63 - 0.5 ties to 2^63, which
  // does not fit and is invalid, while its negative ties to -2^63, which is int64_min and valid.
  // 2^63 - 1.5 lies between 2^63 - 2 and 2^63 - 1 and takes the even one.
  const std::vector<CompStoreRow> rows = {
      {"2^63 - 1", scaled(integer_bit - 1, 0), {9223372036854775807}},
      {"2^63 - 1.5, a tie to 2^63 - 2", scaled(all_ones - 2, -1), {9223372036854775806}},
      {"2^63 - 0.5, a tie to 2^63", scaled(all_ones, -1), {0, invalid}},
      {"2^62 - 0.5, a tie to 2^62", scaled(all_ones - 1, -2), {4611686018427387904}},
      {"2^63", scaled(1, 63), {0, invalid}},
      {"2^63 + 1", scaled(integer_bit + 1, 0), {0, invalid}},
      {"-2^63", scaled(1, 63, true), {int64_min}},
      {"-(2^63 - 0.5), a tie to -2^63", scaled(all_ones, -1, true), {int64_min}},
      {"-2^63 - 1", scaled(integer_bit + 1, 0, true), {0, invalid}},
      {"-2^63 - 2", scaled(integer_bit + 2, 0, true), {0, invalid}},
      {"2^64 - 1", scaled(all_ones, 0), {0, invalid}},
      {"2^64", scaled(1, 64), {0, invalid}},
      {"2^100", scaled(1, 100), {0, invalid}},
  };
  for (const CompStoreRow& row : rows) expect_store_comp(row);
  // Adds the encodings that are not ordinary numbers: infinities, NaNs and unnormals must all be
  // invalid, and denormals round to 0 without a fault.
  for (const SpecialRow& row : special_rows())
    expect_store_comp({row.name, row.value, row.to_comp});
}

// --- Classes ------------------------------------------------------------------------------

TEST(ExtendedClasses, AsTheUnitExaminesThem) {
  using console::RealClass;
  // Classification needs no x87 counterpart row type: the rows are checked against the library's
  // classify alone.
  struct Row {
    Extended value;
    RealClass expected;
  };
  // The exponent and the integer bit decide together. Exponent 0 with any of these nonzero
  // significands is a denormal, even with the integer bit set, while the same significand under
  // exponent 1 is normal. At the top exponent only the bare integer bit means infinity; one more
  // bit makes a NaN. A clear integer bit under a nonzero exponent, as in {false, 5, 1}, counts as
  // not_a_number.
  const Row rows[] = {
      {Extended::zero(true), RealClass::zero},
      {{false, 0, 1}, RealClass::denormal},
      {{false, 0, integer_bit}, RealClass::denormal},
      {{false, 1, integer_bit}, RealClass::normal},
      {Extended::infinity(true), RealClass::infinity},
      {{false, special, integer_bit | 1}, RealClass::not_a_number},
      {{false, special, 0}, RealClass::not_a_number},
      {{false, 5, 1}, RealClass::not_a_number},
  };
  for (const Row& row : rows) {
    // The rows have no names, so the value's own description identifies the one that failed.
    EXPECT_EQ(row.value.classify(), row.expected) << describe(row.value);
  }
}

}  // namespace
}  // namespace extended_test
