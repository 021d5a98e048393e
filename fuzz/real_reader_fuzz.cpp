// Fuzz target: the real reader against an exact model of the token. A valid
// token must give its exact decimal value rounded to the nearest 80-bit value,
// ties to even (checked by exact comparison with the halfway points), with the
// token's sign; the adjusted-exponent rules give infinity, zero or overflow;
// a token outside the syntax is refused and gives its partial whole number.
// glibc's strtold is asked too, as a check of the oracle itself.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "extended.h"
#include "oracle_check.h"
#include "real_model.h"
#include "real_reader.h"
#include "x87_oracle.h"

namespace {

// The console hands the reader at most 64 characters.
constexpr std::size_t longest_token = 64;
exact::ExtendedBits bits_of(const console::Extended& parts) {
  return {parts.biased_exponent, parts.significand};
}

void expect_zero(const console::Extended& parts, bool negative, std::string_view token) {
  fuzz::expect(parts.biased_exponent == 0 && parts.significand == 0, "zero expected", token);
  fuzz::expect(parts.negative == negative, "sign of zero", token);
}

void expect_nearest(const exact::Scaled& magnitude, const console::Extended& parts,
                    std::string_view what, std::string_view token) {
  fuzz::expect(exact::is_nearest(magnitude, bits_of(parts)), what, token);
}

// The oracle must accept what glibc's correctly rounded strtold gives, where
// its long double is the extended format.
void cross_check_oracle(const exact::Scaled& magnitude, const exact::RealModel& model,
                        std::string_view token) {
#if X87_ORACLE
  if (model.digits.empty()) return;  // strtold reads no number in ".", "e5"
  const std::string text(token);
  errno = 0;
  const long double value = std::strtold(text.c_str(), nullptr);
  if (!std::isfinite(value)) return;
  fuzz::expect(exact::is_nearest(magnitude, bits_of(x87::to_extended(std::fabs(value)))),
               "ORACLE SELF-CHECK: the model refuses strtold's value", token);
#else
  (void)magnitude;
  (void)model;
  (void)token;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > longest_token) return 0;  // the console never reads an empty token
  const std::string_view token(reinterpret_cast<const char*>(data), size);
  const console::RealReading reading = console::read_real(token);
  const console::Extended& parts = reading.value;
  const exact::RealModel model = exact::model_real(token);

  if (!model.valid) {
    fuzz::expect(reading.status == console::RealStatus::invalid, "invalid token accepted", token);
    fuzz::expect(!parts.negative, "partial value of an invalid token has a sign", token);
    const exact::Scaled partial{exact::BigUint::from_decimal(model.partial_digits), 0, 0};
    expect_nearest(partial, parts, "partial value of an invalid token", token);
    return 0;
  }
  fuzz::expect(reading.status != console::RealStatus::invalid, "valid token refused", token);

  if (!model.has_nonzero_digit() || model.adjusted_exponent <= exact::zero_exponent) {
    fuzz::expect(reading.status == console::RealStatus::ok, "zero reported as overflow", token);
    expect_zero(parts, model.negative, token);
    return 0;
  }
  if (model.adjusted_exponent >= exact::infinity_exponent) {
    fuzz::expect(reading.status == console::RealStatus::ok, "infinity reported as overflow", token);
    fuzz::expect(
        parts.classify() == console::RealClass::infinity && parts.negative == model.negative,
        "signed infinity expected", token);
    return 0;
  }

  const exact::Scaled magnitude{exact::BigUint::from_decimal(model.digits), 0,
                                static_cast<int>(model.adjusted_exponent)};
  cross_check_oracle(magnitude, model, token);
  if (exact::overflows(magnitude)) {
    fuzz::expect(reading.status == console::RealStatus::overflow, "overflow not reported", token);
    return 0;
  }
  fuzz::expect(reading.status == console::RealStatus::ok, "overflow reported for a finite value",
               token);
  fuzz::expect(parts.negative == model.negative, "sign", token);
  expect_nearest(magnitude, parts, "value is not the nearest 80-bit value", token);
  return 0;
}
