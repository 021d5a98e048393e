// Fuzz target: the integer reader against an independent 128-bit reading of
// the same token. Every token, valid or not, must give exactly the model's
// verdict and value, for the 32-bit and the 64-bit reader alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "integer_model.h"
#include "integer_reader.h"
#include "oracle_check.h"

namespace {

// The console never hands the reader more than 32 characters; longer tokens
// are still fine to try, a little beyond.
constexpr std::size_t longest_token = 40;

void check_reader(std::string_view token, int bits) {
  const console::IntegerReading reading =
      bits == 32 ? console::read_int32(token) : console::read_int64(token);
  const exact::IntegerModel model = exact::model_integer(token, bits);
  const std::string which = bits == 32 ? "read_int32 " : "read_int64 ";
  fuzz::expect(reading.valid == model.valid, which + "validity", token);
  fuzz::expect(reading.value == model.value,
               which + "value " + std::to_string(reading.value) + ", expected " +
                   std::to_string(model.value),
               token);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longest_token) return 0;
  const std::string_view token(reinterpret_cast<const char*>(data), size);
  check_reader(token, 32);
  check_reader(token, 64);
  return 0;
}
