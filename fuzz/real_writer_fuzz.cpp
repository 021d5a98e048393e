// Fuzz target: the real writers on any 80-bit bit pattern (the first 10 bytes
// of the input; one more byte picks a digit count for the exponent layout).
//
// - default_real_form is always exactly 23 characters; for zero, the
//   infinities and NaN it is the fixed text; for a finite normal value it is
//   " d.ddddddddddddddE+dddd" with the value's sign and reads back, as an exact
//   decimal, within half a unit of its 15th significant digit (plus the slack
//   the first rounding to 18 or 19 digits is allowed).
// - exponent_layout with k digits likewise, in k + 8 characters.
// - fixed_real_form(v, 2, 2) has exactly two decimals and lies within 0.005 of
//   the value (plus that slack), or is the 10-character exponent layout when
//   |v| >= 2^120, or "+Inf", "-Inf", "Nan".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "exact_number.h"
#include "extended.h"
#include "oracle_check.h"
#include "real_writer.h"

namespace {

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint16_t special_exponent = 0x7FFF;
constexpr int exponent_bias = 16383;
constexpr int large_binary_exponent = 120;  // 2^120 and above: exponent layout
constexpr int default_digits = 15;
constexpr std::size_t default_length = 23;
// Units of the 17th place after the first digit the first rounding may be off.
constexpr int first_rounding_slack = 2;

std::string input_text;  // the input, for the reports

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool all_digits(std::string_view text) {
  for (const char ch : text) {
    if (!is_digit(ch)) return false;
  }
  return !text.empty();
}

bool printable(std::string_view text) {
  for (const char ch : text) {
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return true;
}

int decimal_of(std::string_view digits) {
  int value = 0;
  for (const char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

exact::Scaled magnitude_of(const console::Extended& parts) {
  const int power =
      (parts.biased_exponent == 0 ? 1 : int{parts.biased_exponent}) - exponent_bias - 63;
  return {exact::BigUint(parts.significand), power, 0};
}

// tolerance = half a unit of the last written digit + the first rounding's slack;
// `unit_power` is the power of ten of the last written digit's unit and
// `leading_power` that of the first digit.
exact::Scaled tolerance(int unit_power, int leading_power) {
  // 5 * 10^(unit_power - 1) + slack * 10^(leading_power - 17), on one scale.
  const int low = std::min(unit_power - 1, leading_power - 17);
  exact::BigUint half(5);
  half.multiply_pow10(unit_power - 1 - low);
  exact::BigUint slack(first_rounding_slack);
  slack.multiply_pow10(leading_power - 17 - low);
  half.add(slack);
  return {half, 0, low};
}

// Checks an exponent layout of `digits` significant digits of a finite normal value.
void check_exponent_layout(std::string_view text, int digits, const console::Extended& parts) {
  const std::string what =
      "exponent layout with " + std::to_string(digits) + " digits: \"" + std::string(text) + "\"";
  const std::size_t length = static_cast<std::size_t>(digits) + 8;
  fuzz::expect(text.size() == length, what + " length", input_text);
  fuzz::expect(text[0] == (parts.negative ? '-' : ' '), what + " sign", input_text);
  fuzz::expect(text[1] >= '1' && text[1] <= '9' && text[2] == '.', what + " first digit",
               input_text);
  const std::string_view fraction = text.substr(3, static_cast<std::size_t>(digits) - 1);
  fuzz::expect(all_digits(fraction), what + " mantissa", input_text);
  const std::string_view tail = text.substr(length - 6);
  fuzz::expect(tail[0] == 'E' && (tail[1] == '+' || tail[1] == '-') && all_digits(tail.substr(2)),
               what + " exponent", input_text);
  int exponent = decimal_of(tail.substr(2));
  fuzz::expect(!(tail[1] == '-' && exponent == 0), what + " exponent -0000", input_text);
  if (tail[1] == '-') exponent = -exponent;

  const std::string mantissa = std::string(1, text[1]) + std::string(fraction);
  const exact::Scaled written{exact::BigUint::from_decimal(mantissa), 0, exponent - (digits - 1)};
  fuzz::expect(
      exact::within(written, magnitude_of(parts), tolerance(exponent - (digits - 1), exponent)),
      what + " does not read back within half a unit", input_text);
}

void check_default_form(const console::Extended& parts) {
  const std::string text(console::default_real_form(parts).view());
  const std::string what = "default real form \"" + text + "\"";
  fuzz::expect(text.size() == default_length, what + " length", input_text);
  fuzz::expect(printable(text), what + " printable", input_text);
  const bool fraction_zero = (parts.significand & ~integer_bit) == 0;
  const bool canonical_special = (parts.significand & integer_bit) != 0;
  if (parts.biased_exponent == special_exponent) {
    if (!canonical_special) return;  // pseudo-infinity, pseudo-NaN: the length is all
    const std::string blanks(fraction_zero ? 19 : 20, ' ');
    const std::string expected =
        blanks + (fraction_zero ? (parts.negative ? "-Inf" : "+Inf") : "Nan");
    fuzz::expect(text == expected, what + " for an infinity or NaN", input_text);
    return;
  }
  if (parts.biased_exponent == 0 && parts.significand == 0) {
    fuzz::expect(text == (parts.negative ? "-0.00000000000000E+0000" : " 0.00000000000000E+0000"),
                 what + " for zero", input_text);
    return;
  }
  if (parts.biased_exponent == 0 || !canonical_special) return;  // denormals, unnormals
  check_exponent_layout(text, default_digits, parts);
}

void check_fixed_form(const console::Extended& parts) {
  const std::string text(console::fixed_real_form(parts, 2, 2).view());
  const std::string what = "fixed real form \"" + text + "\"";
  fuzz::expect(!text.empty() && printable(text), what + " printable", input_text);
  const bool normal_encoding = (parts.significand & integer_bit) != 0;
  if (parts.biased_exponent == special_exponent) {
    if (!normal_encoding) return;
    const bool infinite = (parts.significand & ~integer_bit) == 0;
    const std::string expected = infinite ? (parts.negative ? "-Inf" : "+Inf") : "Nan";
    fuzz::expect(text == expected, what + " for an infinity or NaN", input_text);
    return;
  }
  if (parts.biased_exponent != 0 && !normal_encoding) return;  // unnormals
  if (parts.biased_exponent >= exponent_bias + large_binary_exponent) {
    check_exponent_layout(text, 2, parts);
    return;
  }
  // -?integer digits . two digits
  std::string_view rest = text;
  if (parts.negative) {
    fuzz::expect(!rest.empty() && rest[0] == '-', what + " sign", input_text);
    rest.remove_prefix(1);
  }
  const std::size_t point = rest.find('.');
  fuzz::expect(point != std::string_view::npos && point + 3 == rest.size(), what + " two decimals",
               input_text);
  const std::string_view whole = rest.substr(0, point);
  const std::string_view decimals = rest.substr(point + 1);
  fuzz::expect(all_digits(whole) && all_digits(decimals), what + " digits", input_text);
  fuzz::expect(whole.size() == 1 || whole[0] != '0', what + " leading zero", input_text);
  if (parts.biased_exponent == 0) return;  // zero and denormals: the shape is all

  const std::string digits = std::string(whole) + std::string(decimals);
  // Past the 19th significant digit only zeros are written.
  const std::size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos && digits.size() - first > 19) {
    fuzz::expect(digits.find_first_not_of('0', first + 19) == std::string::npos,
                 what + " digits beyond the kept ones", input_text);
  }
  const exact::Scaled written{exact::BigUint::from_decimal(digits), 0, -2};
  const int leading_power = static_cast<int>(whole.size()) - 1;
  fuzz::expect(exact::within(written, magnitude_of(parts), tolerance(-2, leading_power)),
               what + " is not within 0.005 of the value", input_text);
}

void check_layout_digits(const console::Extended& parts, int digits) {
  const std::string text(console::exponent_layout(parts, digits).view());
  const std::size_t length = static_cast<std::size_t>(digits) + 8;
  fuzz::expect(text.size() == length,
               "exponent layout \"" + text + "\" length for " + std::to_string(digits) + " digits",
               input_text);
  const bool normal = parts.biased_exponent != 0 && parts.biased_exponent != special_exponent &&
                      (parts.significand & integer_bit) != 0;
  if (normal) check_exponent_layout(text, digits, parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The significand's 8 bytes, lowest first, then the sign with the biased exponent.
  unsigned char bytes[10] = {};
  std::memcpy(bytes, data, std::min<std::size_t>(size, 10));
  std::uint64_t significand = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  const auto top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  const console::Extended parts{(top & 0x8000U) != 0, static_cast<std::uint16_t>(top & 0x7FFFU),
                                significand};
  input_text.assign(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 11));

  check_default_form(parts);
  check_fixed_form(parts);
  const int digits = size > 10 ? 2 + data[10] % 17 : default_digits;  // 2..18
  check_layout_digits(parts, digits);
  return 0;
}
