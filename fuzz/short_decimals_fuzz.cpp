// Fuzz target: the values of a token map's runs read many at a time, by every
// kernel that runs on this processor, against the integer model token by
// token: each run up to the first that is not of the short form (an optional
// sign and one to sixteen decimal digits) or not in the 32-bit range. From
// each start within the first lane's width, with the bytes before it as the
// readable front; each start a fresh copy in an allocation of its own, so that
// a kernel reading outside the bytes is caught by the address sanitizer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_masks.h"
#include "integer_model.h"
#include "integer_reader.h"
#include "oracle_check.h"
#include "short_decimals.h"

namespace {

using console::byte_masks::Kernel;

constexpr std::size_t longest_input = 2048;
constexpr std::size_t lane = 16;

bool short_form(std::string_view token) {
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) token.remove_prefix(1);
  if (token.empty() || token.size() > 16) return false;
  for (const char byte : token) {
    if (byte < '0' || byte > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longest_input) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= lane + 1 && start <= size; ++start) {
    // The runs of bytes above 32 that a separator ends, from the start on.
    std::vector<std::uint16_t> edges;
    std::vector<std::int32_t> expected;
    bool stopped = false;
    for (std::size_t at = start; at < size;) {
      if (static_cast<unsigned char>(input[at]) <= 32) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end<size&& static_cast<unsigned char>(input[end])> 32) ++end;
      if (end == size) break;
      edges.push_back(static_cast<std::uint16_t>(at - start));
      edges.push_back(static_cast<std::uint16_t>(end - start));
      const std::string_view token = input.substr(at, end - at);
      const exact::IntegerModel model = exact::model_integer(token, 32);
      stopped = stopped || !short_form(token) || !model.valid;
      if (!stopped) expected.push_back(static_cast<std::int32_t>(model.value));
      at = end;
    }
    const std::size_t runs = edges.size() / 2;
    const auto copy = std::make_unique<char[]>(size + console::short_decimal_reach);
    std::memcpy(copy.get(), input.data(), size);
    std::memset(copy.get() + size, ' ', console::short_decimal_reach);
    for (const Kernel kernel : console::byte_masks::all_kernels) {
      if (!console::byte_masks::kernel_runs_here(kernel)) continue;
      std::vector<std::int32_t> values(runs);
      const std::size_t read = console::short_decimals::read(kernel, copy.get() + start, start,
                                                             edges.data(), runs, values.data());
      values.resize(read);
      fuzz::expect(values == expected,
                   std::string(console::byte_masks::kernel_name(kernel)) +
                       " kernel against the model, from " + std::to_string(start),
                   input);
    }
  }
  return 0;
}
