// The floor of the spanmean benchmark: the same standard-input reads and
// standard-output writes as the program, 128 bytes at a time, and nothing
// else: no parsing, no array, no number writing. What spanmean takes beyond
// this program's time is the cost of its own work.
//
//   floor [output_bytes] < input > output
// reads standard input to its end, then writes output_bytes bytes (default 0).

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t buffer_size = 128;  // the console's input buffer and output block

}  // namespace

int main(int argc, char** argv) {
  std::array<char, buffer_size> buffer{};
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    break;
  }

  unsigned long long left = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 0;
  buffer.fill('7');
  while (left > 0) {
    const std::size_t length = left < buffer_size ? static_cast<std::size_t>(left) : buffer_size;
    const ssize_t written = write(STDOUT_FILENO, buffer.data(), length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return 1;
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
