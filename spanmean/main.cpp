// spanmean: reads an element count, fills an array from the keyboard or from a
// pseudo-random generator, and prints the mean of the elements between the
// first minimum and the first maximum.

#include <cstdint>
#include <string>

#include "compiler_marks.h"
#include "console.h"
#include "convertor.h"
#include "generator.h"
// The system directly, not through the console: the seed counter is no console I/O.
#include "platform.h"
#include "span_mean.h"
#include "tdar.h"
#include "texts.h"

using console::FailureClass;
using convertor::cyr_to_oem;
using spanmean::SizingStatus;
using namespace spanmean_texts;

namespace {

std::int32_t n;     // element count
spanmean::tdar a;   // the array
std::int32_t mode;  // input mode: 1 keyboard, 2 generator
double mean;

constexpr std::int32_t keyboard_mode = 1;
constexpr std::int32_t generator_mode = 2;
constexpr std::uint32_t value_range = 1000;
constexpr int width = 2;
constexpr int decimals = 2;

}  // namespace

// The dialogue reads one console statement a line, its check beside it.
// clang-format off
HOT_PATH int main() {
  console::Console& con = console::Console::standard();

  con.write_line(cyr_to_oem(std::string(prompt_count))); con.check();
  n = con.read_int32(); con.discard_line(); con.check();
  const spanmean::ArraySizing sizing = spanmean::size_array(n, con);
  con.raise_if(sizing.status == SizingStatus::range_error, FailureClass::range_error);
  con.raise_if(sizing.status == SizingStatus::out_of_memory, FailureClass::out_of_memory);
  a = sizing.array;
  spanmean::SpanScan scan(a);

  con.write_line(cyr_to_oem(std::string(prompt_mode))); con.check();
  con.write_line(cyr_to_oem(std::string(menu))); con.check();
  mode = con.read_int32(); con.discard_line(); con.check();

  if (mode == keyboard_mode) {
    con.write_line(cyr_to_oem(std::string(prompt_elements))); con.check();
    // The elements ready in the input are read many at a time; each other
    // one, with its check, by its own statement. The span's scan takes the
    // elements as they come, while they are in the cache.
    for (std::size_t i = 0; i < a.size(); ++i) {
      i += con.read_ready_int32s(a.subspan(i));
      scan.take_filled(i);
      if (i == a.size()) break;
      a[i] = con.read_int32(); con.check();
    }
  } else if (mode == generator_mode) {
    spanmean::Generator generator{platform::seed_counter()};
    generator.fill(a, value_range);
    for (const std::int32_t element : a) {
      con.write_integer_line(element); con.check();
    }
  } else {
    con.write_line(cyr_to_oem(std::string(wrong_mode))); con.check();
  }

  // The scan starts from element 0: with no element there is no span to take.
  con.raise_if(a.empty(), FailureClass::range_error);
  mean = scan.mean();

  con.write(cyr_to_oem(std::string(mean_label)));
  con.write_fixed_real(console::Extended::from_double(mean), width, decimals);
  con.end_line(); con.check();

  con.discard_line(); con.check();
  con.discard_line(); con.check();
  con.finish();
}
// clang-format on
