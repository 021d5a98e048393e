// The console's number paths alone, from memory. Reading: tokens of the kind a
// keyboard-filled array brings, through Input and the integer reader, as the
// console reads one array element. No system calls, so what it measures is the
// per-token cost that the whole-process benchmark adds to the floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "console.h"
#include "input.h"
#include "integer_reader.h"

namespace {

// Hands out the same text over and over, 128 bytes a read, like a file would.
class RepeatingSource final : public console::ByteSource {
 public:
  explicit RepeatingSource(std::string text) : text_(std::move(text)) {}
  console::IoResult read(char* buffer, std::size_t capacity) noexcept override {
    std::size_t done = 0;
    while (done < capacity) {
      const std::size_t take = std::min(capacity - done, text_.size() - position_);
      std::memcpy(buffer + done, text_.data() + position_, take);
      done += take;
      position_ = (position_ + take) % text_.size();
    }
    return {done, 0};
  }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

class NullSink final : public console::ByteSink {
 public:
  console::SinkOpening open() noexcept override { return {false, 0}; }
  console::IoResult write(const char*, std::size_t length) noexcept override { return {length, 0}; }
};

std::string keyboard_text() {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> value(-999999, 999999);
  std::string text;
  for (int i = 1; i <= 10000; ++i) {
    text += std::to_string(value(random));
    text += i % 10 == 0 ? "\r\n" : " ";
  }
  return text;
}

void token_only(benchmark::State& state) {
  RepeatingSource source(keyboard_text());
  console::Input input(source);
  for (auto _ : state) benchmark::DoNotOptimize(input.next_token(32));
}
BENCHMARK(token_only);

void token_and_integer(benchmark::State& state) {
  RepeatingSource source(keyboard_text());
  console::Input input(source);
  for (auto _ : state) {
    const console::IntegerReading reading = console::read_int32(input.next_token(32));
    benchmark::DoNotOptimize(reading);
  }
}
BENCHMARK(token_and_integer);

void console_element_read(benchmark::State& state) {
  RepeatingSource source(keyboard_text());
  NullSink sink;
  console::Console con(source, sink);
  for (auto _ : state) {
    benchmark::DoNotOptimize(con.read_int32());
    con.check();
  }
}
BENCHMARK(console_element_read);

// One echo line of generator filling: a value in the integer form, the line
// end and the check, with `write_line(con, value)` writing the line. The
// values are uniform draws 0..999, as the generator's are, so that the varying
// length of their forms costs here what it costs there.
template <class WriteLine>
void echo_lines(benchmark::State& state, WriteLine write_line) {
  RepeatingSource source("\n");
  NullSink sink;
  console::Console con(source, sink);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> draw(0, 999);
  std::vector<std::int64_t> values(4096);
  for (std::int64_t& value : values) value = draw(random);
  std::size_t next = 0;
  for (auto _ : state) {
    write_line(con, values[next]);
    con.check();
    next = (next + 1) % values.size();
  }
}

// As the program writes it: the line in one go.
void console_echo_line(benchmark::State& state) {
  echo_lines(state,
             [](console::Console& con, std::int64_t value) { con.write_integer_line(value); });
}
BENCHMARK(console_echo_line);

void console_echo_line_by_pieces(benchmark::State& state) {
  echo_lines(state, [](console::Console& con, std::int64_t value) {
    con.write_integer(value);
    con.end_line();
  });
}
BENCHMARK(console_echo_line_by_pieces);

}  // namespace

BENCHMARK_MAIN();
