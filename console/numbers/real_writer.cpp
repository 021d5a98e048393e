#include "real_writer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "decimal_rounding.h"
#include "extended.h"
#include "integer_writer.h"

namespace console {
namespace {

constexpr int default_form_digits = 15;
// Besides its digits the exponent layout has a sign position, the point, "E",
// the exponent's sign and four exponent digits.
constexpr int layout_extra_characters = 8;
constexpr int exponent_digits = 4;
constexpr int max_layout_digits = static_cast<int>(NumberText::capacity) - layout_extra_characters;
constexpr int fallback_min_digits = 2;
constexpr int fallback_max_digits = 18;
constexpr int max_decimals = 20;
constexpr int max_width = static_cast<int>(NumberText::capacity);
// From 2^120 on the fixed form writes the exponent layout instead of all the
// integer digits.
constexpr int fixed_form_limit_log2 = 120;

void append_text(NumberText& text, std::string_view part) noexcept {
  for (const char ch : part) text.append(ch);
}

// `body` right-aligned in at least `width` characters; never cut.
NumberText right_aligned(std::string_view body, int width) noexcept {
  NumberText text;
  for (int i = static_cast<int>(body.size()); i < width; ++i) text.append(' ');
  append_text(text, body);
  return text;
}

NumberText non_finite_text(const Extended& value, int width) noexcept {
  if (value.classify() == RealClass::not_a_number) return right_aligned("Nan", width);
  return right_aligned(value.negative ? "-Inf" : "+Inf", width);
}

// The exponent layout of a finite value with `digits` (1..max_layout_digits)
// significant digits.
NumberText finite_exponent_layout(const Extended& value, int digits) noexcept {
  const RoundedDecimal first = round_to_kept_digits(value);
  std::uint64_t mantissa = first.digits;
  int exponent = 0;
  int mantissa_length = 1;  // zero: one 0, the rest of the digits are padding
  if (mantissa != 0) {
    const int kept = decimal_digit_count(mantissa);
    exponent = first.exponent + kept - 1;
    if (digits < kept) {
      mantissa = drop_digits_half_up(mantissa, kept - digits);
      // 9.99|5 rounds up to 10.0: one digit more, so the exponent grows.
      if (decimal_digit_count(mantissa) > digits) {
        mantissa /= 10;
        ++exponent;
      }
    }
    mantissa_length = decimal_digit_count(mantissa);
  }

  // The first rounding keeps at most 19 digits, so the mantissa is below 10^19.
  char written[max_magnitude_length];
  write_magnitude(written, mantissa);
  NumberText text;
  text.append(value.negative ? '-' : ' ');
  text.append(written[0]);
  text.append('.');
  // Digits beyond those kept by the first rounding are written as 0.
  for (int i = 1; i < digits; ++i) text.append(i < mantissa_length ? written[i] : '0');
  text.append('E');
  text.append(exponent < 0 ? '-' : '+');
  int magnitude = exponent < 0 ? -exponent : exponent;
  char exponent_text[exponent_digits];
  for (int i = exponent_digits - 1; i >= 0; --i) {
    exponent_text[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  append_text(text, {exponent_text, exponent_digits});
  return text;
}

// The fixed form of a finite value below 2^120: sign, integer digits, point
// and `decimals` digits.
NumberText finite_fixed_text(const Extended& value, int decimals) noexcept {
  RoundedDecimal rounded = round_for_fixed_form(value);
  if (rounded.exponent < -decimals) {
    rounded.digits = drop_digits_half_up(rounded.digits, -decimals - rounded.exponent);
    rounded.exponent = -decimals;
  }

  // rounded.digits * 10^rounded.exponent, with rounded.exponent >= -decimals.
  // The digit for 10^position is taken from `written`, 0 outside it.
  char written[max_magnitude_length];
  const auto length = static_cast<int>(write_magnitude(written, rounded.digits) - written);
  const auto digit_at = [&](int position) noexcept {
    const int index = length - 1 - (position - rounded.exponent);
    return index >= 0 && index < length ? written[index] : '0';
  };

  NumberText text;
  if (value.negative) text.append('-');
  const int top = rounded.digits == 0 ? 0 : std::max(length - 1 + rounded.exponent, 0);
  for (int position = top; position >= 0; --position) text.append(digit_at(position));
  if (decimals > 0) {
    text.append('.');
    for (int position = -1; position >= -decimals; --position) text.append(digit_at(position));
  }
  return text;
}

}  // namespace

// A value below 2^120 has at most 37 integer digits, so with a sign, a point
// and at most 20 decimals the fixed text stays well inside the 128-byte
// buffer; the width is limited to the buffer and the digits of the exponent
// layout to what fits in it.
NumberText exponent_layout(const Extended& value, int digits) noexcept {
  digits = std::clamp(digits, 1, max_layout_digits);
  if (!value.is_finite()) return non_finite_text(value, digits + layout_extra_characters);
  return finite_exponent_layout(value, digits);
}

NumberText default_real_form(const Extended& value) noexcept {
  return exponent_layout(value, default_form_digits);
}

NumberText fixed_real_form(const Extended& value, int width, int decimals) noexcept {
  width = std::clamp(width, 0, max_width);
  decimals = std::clamp(decimals, 0, max_decimals);
  if (!value.is_finite()) return non_finite_text(value, width);

  if (value.classify() != RealClass::zero && binary_exponent(value) >= fixed_form_limit_log2) {
    const int digits =
        std::clamp(width - layout_extra_characters, fallback_min_digits, fallback_max_digits);
    // The layout is digits + 8 characters; the field is the larger of that
    // and the width.
    return right_aligned(finite_exponent_layout(value, digits).view(), width);
  }
  return right_aligned(finite_fixed_text(value, decimals).view(), width);
}

}  // namespace console
