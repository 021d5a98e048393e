#pragma once

// The written forms of a real. Every value is taken as an 80-bit extended real
// (a double or a 64-bit integer widens to it exactly).
//
// First rounding, done exactly on the stored value, ties to even: to 18
// significant digits, or 19 when floor(e * 19728 / 65536) == D - 1 and
// v < 1.6 * 10^D (v the magnitude, e = floor(log2 v), D = floor(log10 v)); in the
// fixed form a magnitude below 10 is rounded at the 17th decimal place instead.
// Second rounding, of that decimal, to the digits written: half away from zero
// (a first dropped digit of 5 or more rounds up). Written digits beyond those
// kept by the first rounding are 0. The sign is the sign bit, so a negative
// zero, or a negative value that rounds to zero, keeps its "-".
//
// Denormals (magnitudes below 2^-16382) are taken at their exact value like
// any other real: denorm_min is written " 3.64519953188247E-4951". Encodings
// arithmetic never makes (pseudo-infinities, pseudo-NaNs, unnormals) are
// written like a NaN.

#include "extended.h"
#include "number_text.h"

namespace console {

// The exponent layout with `digits` significant digits, `digits` + 8 characters:
// a sign position (" " or "-"), d.ddd, "E", the exponent's sign and four digits.
// Zero is written with an all-zero mantissa and the exponent +0000. `digits` is
// limited to 1..120 so that the text fits in NumberText.
// Example: exponent_layout(Extended::from_double(1e40), 2).view() == " 1.0E+0040"
// Infinities and NaN: "+Inf", "-Inf", "Nan", right-aligned in `digits` + 8.
NumberText exponent_layout(const Extended& value, int digits) noexcept;

// The default real form: the exponent layout with 15 digits, 23 characters.
// Example: default_real_form(read_real("-0.1").value).view() == "-1.00000000000000E-0001"
NumberText default_real_form(const Extended& value) noexcept;

// The fixed real form, right-aligned in at least `width` characters (width
// limited to 0..128, longer text never cut), with `decimals` decimals (limited
// to 0..20; no point for 0); a magnitude of 2^120 or more is written in the
// exponent layout with width - 8 digits (limited to 2..18) in a field of
// max(width, digits + 8). Infinities and NaN: "+Inf", "-Inf", "Nan" in `width`.
// Example: fixed_real_form(read_real("-0.004").value, 2, 2).view() == "-0.00"
//          fixed_real_form(Extended::from_double(2.675), 2, 2).view() == "2.67"
//                                                    (the double lies below)
//          fixed_real_form(read_real("2.675").value, 2, 2).view() == "2.68"
NumberText fixed_real_form(const Extended& value, int width, int decimals) noexcept;

}  // namespace console
