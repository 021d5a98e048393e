// The console's operating-system services on POSIX systems (Linux).

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform.h"

namespace platform {
namespace {

int descriptor(StdHandle handle) noexcept {
  switch (handle) {
    case StdHandle::input: return STDIN_FILENO;
    case StdHandle::output: return STDOUT_FILENO;
    case StdHandle::error: return STDERR_FILENO;
  }
  return -1;
}

// The standard handles are read and written with the system call issued right
// here: every return between a system call and the loop that waits for its
// bytes is likely mispredicted after the kernel, and one frame fewer than the C
// library's syscall() measured 1.2-2% less CPU time for spanmean reading 10^6
// elements (bench/run.sh input, alternating rounds). The result is as the C
// library's: the count, or -1 with errno set.
#if !defined(__linux__) || !defined(__x86_64__)
#error "the system calls are made for Linux on x86-64"
#endif
ssize_t system_call(long number, long fd, const void* bytes, std::size_t length) noexcept {
  long result = number;
  // The kernel takes the number in rax and the arguments in rdi, rsi, rdx; it
  // returns in rax and overwrites rcx and r11; it may read or write the bytes.
  __asm__ volatile("syscall"
                   : "+a"(result)
                   : "D"(fd), "S"(bytes), "d"(length)
                   : "rcx", "r11", "memory");
  constexpr long last_error = 4095;  // results -4095..-1 are error numbers
  if (result < 0 && result >= -last_error) {
    errno = static_cast<int>(-result);
    return -1;
  }
  return result;
}

ssize_t system_read(int fd, char* buffer, std::size_t capacity) noexcept {
  return system_call(SYS_read, fd, buffer, capacity);
}

ssize_t system_write(int fd, const char* bytes, std::size_t length) noexcept {
  return system_call(SYS_write, fd, bytes, length);
}

// x87 control word: all exceptions masked (the console checks for overflow and
// invalid operations itself), 64-bit significand, round to nearest.
constexpr unsigned short x87_control_word = 0x037F;

}  // namespace

void start_up() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  const unsigned short control_word = x87_control_word;
  __asm__ volatile("fldcw %0" : : "m"(control_word));
#endif
  // A reader that goes away must give an ordinary write error (EPIPE), not a
  // silent death by signal.
  signal(SIGPIPE, SIG_IGN);
}

HandleKind handle_kind(StdHandle handle) noexcept {
  const int fd = descriptor(handle);
  if (fcntl(fd, F_GETFL) < 0) return HandleKind::unavailable;
  return isatty(fd) != 0 ? HandleKind::console : HandleKind::other;
}

[[gnu::hot]] IoResult read(StdHandle handle, char* buffer, std::size_t capacity) noexcept {
  for (;;) {
    const ssize_t got = system_read(descriptor(handle), buffer, capacity);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, errno};
  }
}

[[gnu::hot]] IoResult write(StdHandle handle, const char* bytes, std::size_t length) noexcept {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = system_write(descriptor(handle), bytes + done, length - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return {done, errno};
    }
    done += static_cast<std::size_t>(written);
  }
  return {done, 0};
}

std::string module_file_name() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "unknown";
  const std::string full(path, static_cast<std::size_t>(length));
  return full.substr(full.find_last_of('/') + 1);
}

// The start of the program's own image: its ELF header, where the linker
// puts this symbol. The addresses reported are always in the program's code.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));  // NOLINT

std::uint32_t code_offset(const void* address) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(__ehdr_start));
}

// The system's stand-in for the Windows-1251 to CP866 conversion: the Russian
// letters, Ё and ё move to their CP866 places; every other byte stays.
void ansi_to_oem(std::string& text) noexcept {
  for (char& ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0xC0 && byte <= 0xEF) {
      ch = static_cast<char>(byte - 0x40);
    } else if (byte >= 0xF0) {
      ch = static_cast<char>(byte - 0x10);
    } else if (byte == 0xA8) {
      ch = static_cast<char>(0xF0);  // Ё
    } else if (byte == 0xB8) {
      ch = static_cast<char>(0xF1);  // ё
    }
  }
}

namespace {

// A run of mapped storage.
struct Region {
  void* start;
  std::size_t bytes;
};

// The size of a huge page on x86-64.
constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

Region map_anonymous(std::size_t bytes) noexcept {
  void* const start =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return start == MAP_FAILED ? Region{nullptr, 0} : Region{start, bytes};
}

// At least `bytes` bytes, starting on a huge-page boundary and ending on one.
// The system places a mapping wherever it likes, and a huge page can only back
// a whole aligned 2 MiB of it: an array that starts mid-way gets the part up to
// the first boundary one 4 KiB page fault at a time, each far dearer than its
// share of a huge page. So a huge page more is asked for, and what lies outside
// the aligned part is given back. Nothing when even that is refused.
Region map_huge_page_aligned(std::size_t bytes) noexcept {
  const std::size_t rounded = (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
  if (rounded < bytes || rounded + huge_page_bytes < rounded) return {nullptr, 0};
  const Region reserved = map_anonymous(rounded + huge_page_bytes);
  if (reserved.start == nullptr) return reserved;
  const auto first = reinterpret_cast<std::uintptr_t>(reserved.start);
  const std::uintptr_t aligned = (first + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
  const std::size_t head = aligned - first;
  if (head != 0) munmap(reserved.start, head);
  munmap(reinterpret_cast<void*>(aligned + rounded), reserved.bytes - head - rounded);
  return {reinterpret_cast<void*>(aligned), rounded};
}

}  // namespace

void* allocate_zeroed(std::size_t bytes) noexcept {
  if (bytes == 0) return nullptr;
  Region storage{nullptr, 0};
  if (bytes >= huge_page_bytes) storage = map_huge_page_aligned(bytes);
  // Without room for the extra huge page, the storage is taken as it comes.
  if (storage.start == nullptr) storage = map_anonymous(bytes);
  if (storage.start == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  // A large array filled element by element otherwise takes one page fault
  // every 4 KiB; with huge pages the system needs one every 2 MiB. Only a hint.
  madvise(storage.start, storage.bytes, MADV_HUGEPAGE);
#endif
  return storage.start;
}

std::uint32_t seed_counter() noexcept {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000000U +
                             static_cast<std::uint64_t>(now.tv_nsec);
    return static_cast<std::uint32_t>(nanoseconds);
  }
  // No high-resolution counter: milliseconds since some fixed point.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(time(nullptr)) * 1000U);
}

void exit_process(int code) noexcept { std::_Exit(code); }

}  // namespace platform
