// The console's number paths alone, from memory, and the other parts of a
// keyboard-filled run: the system's copy of the input, the array's pages and
// the mean. Reading: tokens of the kinds a keyboard-filled array brings, through
// Input and the integer reader, as the program reads its array's elements. No
// system calls, so what it measures is the per-token cost that the
// whole-process benchmark adds to the floor.

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "byte_sink.h"
#include "byte_source.h"
#include "console.h"
#include "implementation.h"
#include "integer_reader.h"
#include "read_ahead.h"
#include "span_mean.h"
#include "token_reader.h"

namespace {

// Hands out the same text over and over, 128 bytes a read, like a file would:
// in place, a read-ahead block of pieces at a time, as the large-block reading of a file
// or a pipe hands it out (its storage holds the text and then as much of it
// again, over and over, as a block and its reach take, so that every view and
// its reach lie in one run).
class RepeatingSource final : public console::ByteSource {
 public:
  static constexpr std::size_t block_size = console::ReadAhead::read_size;

  explicit RepeatingSource(std::string text) : text_(std::move(text)) {
    const std::size_t length = text_.size() + block_size + 2 * view_reach;
    while (storage_.size() < length) storage_ += text_;
    storage_.resize(length);
  }
  console::InputView pieces(char*, std::size_t piece) noexcept override {
    const char* const bytes = storage_.data() + position_;
    const std::size_t count = block_size / piece * piece;
    position_ = (position_ + count) % text_.size();
    return {bytes, count, 0};
  }
  // The benchmark never ends its reading.
  void give_back(std::size_t /*count*/) noexcept override {}
  int put_in_place() noexcept override { return 0; }

 private:
  std::string text_;
  std::string storage_;
  std::size_t position_ = 0;
};

class NullSink final : public console::ByteSink {
 public:
  console::SinkOpening open() noexcept override { return {false, 0}; }
  console::IoResult write(const char*, std::size_t length) noexcept override { return {length, 0}; }
};

// The input shapes of bench/run.sh: values from -999999 to 999999 ten to a
// line; full-range 32-bit values one to a line; the same on few long lines.
enum Shape { short_values, full_range_lines, full_range_blanks };

std::string keyboard_text(Shape shape) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> short_value(-999999, 999999);
  std::uniform_int_distribution<std::int32_t> full_value(INT32_MIN, INT32_MAX);
  std::string text;
  for (int i = 1; i <= 10000; ++i) {
    text += std::to_string(shape == short_values ? short_value(random) : full_value(random));
    const bool line_end = shape == short_values       ? i % 10 == 0
                          : shape == full_range_lines ? true
                                                      : i % 1000 == 0;
    text += line_end ? "\r\n" : " ";
  }
  return text;
}

void token_only(benchmark::State& state) {
  RepeatingSource source(keyboard_text(short_values));
  console::TokenReader input(source, console::simd::best_implementation());
  for (auto _ : state) benchmark::DoNotOptimize(input.next_token(32));
}
BENCHMARK(token_only);

void token_and_integer(benchmark::State& state) {
  RepeatingSource source(keyboard_text(short_values));
  console::TokenReader input(source, console::simd::best_implementation());
  for (auto _ : state) {
    const console::IntegerReading reading = console::read_int32(input.next_token(32));
    benchmark::DoNotOptimize(reading);
  }
}
BENCHMARK(token_and_integer);

// A thousand array elements as the program reads them: those ready in the
// buffered input many at a time, each other one by itself with its check;
// with the best kernel, or the one of state.range(1) (a kernel the processor
// lacks is skipped).
void console_thousand_elements_read(benchmark::State& state) {
  RepeatingSource source(keyboard_text(static_cast<Shape>(state.range(0))));
  NullSink sink;
  const console::simd::Implementation* row = &console::simd::best_implementation();
  if (state.range(1) >= 0) {
    const auto rows = console::simd::implementations();
    if (static_cast<std::size_t>(state.range(1)) >= rows.size() ||
        !console::simd::runs_here(rows[static_cast<std::size_t>(state.range(1))])) {
      state.SkipWithError("no such row runs here");
      return;
    }
    row = &rows[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(std::string(row->name));
  }
  console::Console con(source, sink, *row);
  std::vector<std::int32_t> elements(1000);
  const std::span<std::int32_t> a(elements);
  for (auto _ : state) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      i += con.read_ready_int32s(a.subspan(i));
      if (i == a.size()) break;
      a[i] = con.read_int32();
      con.check();
    }
    benchmark::DoNotOptimize(elements.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(console_thousand_elements_read)
    ->Args({short_values, -1})
    ->Args({full_range_lines, -1})
    ->Args({full_range_blanks, -1})
    ->ArgNames({"shape", "kernel"});

// The same, each kernel forced in turn, on the keyboard and full lines shapes.
BENCHMARK(console_thousand_elements_read)
    ->ArgsProduct({{short_values, full_range_lines},
                   benchmark::CreateDenseRange(
                       0, static_cast<int>(console::simd::implementations().size()) - 1, 1)})
    ->ArgNames({"shape", "kernel"});

// The whole-process costs beside the reading, for bench/run.sh's split per
// element (run.sh divides by the sizes in the names).

// The system's copy of an input file from the page cache: one 256 KiB read, as
// the read-ahead of a regular file on standard input makes them.
void system_copy_256_kib(benchmark::State& state) {
  constexpr std::size_t block = console::ReadAhead::read_size;
  static_assert(block == std::size_t{256} << 10, "the name says the block's size");
  constexpr std::size_t file_size = std::size_t{16} << 20;
  std::FILE* file = std::tmpfile();
  const std::vector<char> data(file_size, '7');
  if (file == nullptr || std::fwrite(data.data(), 1, data.size(), file) != data.size() ||
      std::fflush(file) != 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  const int fd = fileno(file);
  std::vector<char> buffer(block);
  std::size_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pread(fd, buffer.data(), block, static_cast<off_t>(offset)));
    offset = (offset + block) % file_size;
  }
  std::fclose(file);
}
BENCHMARK(system_copy_256_kib);

// Fresh zeroed pages for 16 Mi elements, taken as spanmean's array takes them
// (aligned to huge pages, with the huge-page hint) and written once a 4 KiB
// page, then given back.
void array_pages_16_mib(benchmark::State& state) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  constexpr std::size_t bytes = (std::size_t{16} << 20) * sizeof(std::int32_t);
  for (auto _ : state) {
    void* const mapped = mmap(nullptr, bytes + huge_page, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
      state.SkipWithError("no memory");
      return;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    auto* const array = reinterpret_cast<char*>((first + huge_page - 1) & ~(huge_page - 1));
    madvise(array, bytes, MADV_HUGEPAGE);
    for (std::size_t at = 0; at < bytes; at += 4096) array[at] = 1;
    benchmark::ClobberMemory();
    munmap(mapped, bytes + huge_page);
  }
}
BENCHMARK(array_pages_16_mib)->Unit(benchmark::kMillisecond);

// The span mean of 1 Mi full-range random elements.
void span_mean_1_mib(benchmark::State& state) {
  std::mt19937 random(20240611);
  std::vector<std::int32_t> elements(std::size_t{1} << 20);
  for (std::int32_t& element : elements) element = static_cast<std::int32_t>(random());
  for (auto _ : state) benchmark::DoNotOptimize(spanmean::span_mean(elements));
}
BENCHMARK(span_mean_1_mib)->Unit(benchmark::kMicrosecond);

// One echo line of generator filling: a value in the integer form, the line
// end and the check, with `write_line(con, value)` writing the line. The
// values are uniform draws 0..999, as the generator's are, so that the varying
// length of their forms costs here what it costs there.
template <class WriteLine>
void echo_lines(benchmark::State& state, WriteLine write_line) {
  RepeatingSource source("\n");
  NullSink sink;
  console::Console con(source, sink, console::simd::best_implementation());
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
