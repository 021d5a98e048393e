// numtour: reads six numbers into six storage types and shows how each type
// keeps what was typed.

#include <cstdint>
#include <string>

#include "console.h"
#include "convertor.h"
#include "texts.h"

using console::Extended;
using convertor::cyr_to_oem;
using namespace numtour_texts;

namespace {

// These have static storage, so each one is zero until its value has been read.
std::uint8_t a;  // byte
std::int32_t b;  // integer
std::int64_t c;  // int64
double x;        // real
Extended y;      // extended
std::int64_t z;  // comp

// A minimum, not a limit: 0.00 already takes four characters, so two adds no padding.
constexpr int width = 2;
constexpr int decimals = 2;

}  // namespace

// The dialogue reads one console statement a line, its check beside it.
// clang-format off
int main() {
  console::Console& con = console::Console::standard();

  con.write_line(cyr_to_oem(std::string(title_lab))); con.check();
  con.write_line(cyr_to_oem(std::string(title_topic))); con.check();
  con.end_line(); con.check();
  con.end_line(); con.check();
  con.write_line(cyr_to_oem(std::string(title_representation))); con.check();
  con.write_line(cyr_to_oem(std::string(title_input))); con.check();

  // Each value takes a line of its own: typing 5 7 here stores 5 in a, and the discard drops the 7
  // instead of leaving it for b.
  con.write_line(cyr_to_oem(std::string(prompt_a))); con.check();
  // The cast keeps only the low eight bits, so 300 is stored as 44 and -1 as 255.
  a = static_cast<std::uint8_t>(con.read_int32()); con.discard_line(); con.check();
  con.write_line(cyr_to_oem(std::string(prompt_b))); con.check();
  b = con.read_int32(); con.discard_line(); con.check();
  con.write_line(cyr_to_oem(std::string(prompt_c))); con.check();
  c = con.read_int64(); con.discard_line(); con.check();
  con.write_line(cyr_to_oem(std::string(prompt_x))); con.check();
  // The typed real is narrowed to double here; widening x again for output cannot bring back the
  // digits lost.
  x = con.store_double(con.read_real()); con.discard_line(); con.check();
  con.write_line(cyr_to_oem(std::string(prompt_y))); con.check();
  y = con.read_real(); con.discard_line(); con.check();
  con.write_line(cyr_to_oem(std::string(prompt_z))); con.check();
  // z is a 64-bit integer, so no fraction typed for it survives.
  z = con.store_comp(con.read_real()); con.discard_line(); con.check();

  con.write_line(cyr_to_oem(std::string(title_output))); con.check();
  con.write_line(cyr_to_oem(std::string(title_integers))); con.check();
  // The three values share one output line, and the check comes once, after the line is ended.
  con.write("a="); con.write_integer(a); con.write("    ");
  con.write("b="); con.write_integer(b); con.write("    ");
  con.write("c="); con.write_integer(c); con.end_line(); con.check();
  con.write_line(cyr_to_oem(std::string(title_reals))); con.check();
  con.write("x="); con.write_default_real(Extended::from_double(x)); con.write("    ");
  con.write("y="); con.write_default_real(y); con.write("    ");
  // An 80-bit extended real has a 64-bit significand, so this conversion is exact for every value
  // of z.
  con.write("z="); con.write_default_real(Extended::from_int64(z)); con.end_line(); con.check();
  con.end_line(); con.check();
  con.write_line(cyr_to_oem(std::string(title_precision))); con.check();
  con.write("x="); con.write_fixed_real(Extended::from_double(x), width, decimals); con.write("     ");
  con.write("y="); con.write_fixed_real(y, width, decimals); con.write("     ");
  con.write("z="); con.write_fixed_real(Extended::from_int64(z), width, decimals); con.end_line(); con.check();

  // Takes one more input line before the end; input that has already run out also ends the program
  // normally.
  con.discard_line(); con.check();
  con.finish();
}
// clang-format on
