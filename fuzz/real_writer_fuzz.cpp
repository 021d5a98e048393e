// Fuzz target: the real writers on any 80-bit bit pattern (the first 10 bytes
// of the input; one more byte picks a digit count for the exponent layout),
// each text compared byte for byte with the one worked out from the value's
// exact decimal expansion (real_forms.h):
//
// - exponent_layout(v, k) with k = 2..18 (15 without that byte), and
//   default_real_form(v), which is the layout with 15 digits;
// - fixed_real_form(v, 2, 2): two decimals, or from 2^120 on the layout with
//   two digits.
//
// The encoding decides what is written: biased exponent 0x7FFF with only the
// integer bit is an infinity ("+Inf", "-Inf"); any other pattern there (a
// NaN, a pseudo-infinity or pseudo-NaN without the integer bit) and a nonzero
// biased exponent without the integer bit (an unnormal) are written "Nan";
// everything else (zeros, denormals and pseudo-denormals included) is the
// finite value significand * 2^(exponent - 63).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "extended.h"
#include "oracle_check.h"
#include "real_forms.h"
#include "real_writer.h"

namespace {

using console::Extended;

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr int default_digits = 15;
// Besides its digits the layout has a sign, the point, "E", the exponent's sign
// and four exponent digits.
constexpr int layout_extra_characters = 8;
constexpr int large_binary_exponent = 120;  // 2^120 and above: the fixed form is a layout
constexpr int fixed_width = 2;
constexpr int fixed_decimals = 2;

std::string input_text;  // the input, for the reports

// The text of an infinity or NaN encoding, or empty for a finite value.
std::string non_finite_text(const Extended& parts) {
  if (parts.biased_exponent == Extended::max_biased_exponent) {
    if (parts.significand != integer_bit) return "Nan";
    return parts.negative ? "-Inf" : "+Inf";
  }
  if (parts.biased_exponent != 0 && (parts.significand & integer_bit) == 0) return "Nan";
  return {};
}

std::string expected_layout(const Extended& parts, int digits) {
  const std::string special = non_finite_text(parts);
  if (!special.empty()) {
    return exact::right_aligned(
        special, static_cast<std::size_t>(digits) + std::size_t{layout_extra_characters});
  }
  return exact::expected_exponent_layout(parts, digits);
}

std::string expected_fixed(const Extended& parts) {
  const std::string special = non_finite_text(parts);
  if (!special.empty()) return exact::right_aligned(special, fixed_width);
  if (parts.significand != 0 &&
      parts.biased_exponent >= Extended::exponent_bias + large_binary_exponent) {
    const int digits = std::clamp(fixed_width - layout_extra_characters, 2, 18);
    return exact::expected_exponent_layout(parts, digits);
  }
  return exact::right_aligned(exact::expected_fixed_text(parts, fixed_decimals), fixed_width);
}

void check(const std::string& text, const std::string& expected, const std::string& what) {
  if (text == expected) return;
  std::string message = what;
  message.append(" \"").append(text).append("\", expected \"").append(expected).append("\"");
  fuzz::expect(false, message, input_text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The significand's 8 bytes, lowest first, then the sign with the biased exponent.
  unsigned char bytes[10] = {};
  std::memcpy(bytes, data, std::min<std::size_t>(size, 10));
  std::uint64_t significand = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  const auto top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  const Extended parts{(top & 0x8000U) != 0, static_cast<std::uint16_t>(top & 0x7FFFU),
                       significand};
  input_text.assign(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 11));

  check(std::string(console::default_real_form(parts).view()),
        expected_layout(parts, default_digits), "default real form");
  check(std::string(console::fixed_real_form(parts, fixed_width, fixed_decimals).view()),
        expected_fixed(parts), "fixed real form");
  const int digits = size > 10 ? 2 + data[10] % 17 : default_digits;  // 2..18
  check(std::string(console::exponent_layout(parts, digits).view()), expected_layout(parts, digits),
        "exponent layout with " + std::to_string(digits) + " digits");
  return 0;
}
