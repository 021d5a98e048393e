// The console's operating-system services in the calls that every POSIX
// system has (POSIX.1-2008, with mmap's MAP_ANONYMOUS and FIONREAD on a
// terminal, which the BSDs and macOS have too), for the Linux build and the
// POSIX-only build alike; the POSIX-only leg checks the calls
// (tests/posix/check-symbols.sh). The rest of each adapter lies in linux/
// (the running module, the huge-page hint, standard input's file and pipe
// access) or posix_only/ (their POSIX-only forms).

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "compiler_marks.h"
#include "descriptor_io.h"
#include "huge_page.h"
#include "platform.h"
#include "terminal_utf8.h"
#include "utf8_locale.h"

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

// A terminal of a UTF-8 locale is shown and typed at in UTF-8, not in the
// code page 866 of the programs' bytes: such a handle goes through
// terminal_utf8. Files, pipes and terminals of other character sets get and
// give the bytes as they are. Decided at a handle's first use.
enum class HandleText : unsigned char { undecided, bytes, utf8 };
HandleText handle_texts[3] = {HandleText::undecided, HandleText::undecided, HandleText::undecided};

// The locale the environment names (LC_ALL, LC_CTYPE, LANG) decides by its
// name alone: no locale is loaded, so a name that is not installed, or no file
// descriptor left to load one, decides the same.
bool locale_is_utf8() noexcept {
  static const bool utf8 = terminal_utf8::environment_names_utf8(
      std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  return utf8;
}

HandleText decide_text(StdHandle handle) noexcept {
  const bool terminal = isatty(descriptor(handle)) != 0;
  return terminal && locale_is_utf8() ? HandleText::utf8 : HandleText::bytes;
}

// True when the handle is known to take and give the bytes as they are: one
// test on the way of every read and write.
ALWAYS_INLINE inline bool passes_bytes(StdHandle handle) noexcept {
  return handle_texts[static_cast<int>(handle)] == HandleText::bytes;
}

// Decided at the first use; true when the handle goes through terminal_utf8.
bool converts_utf8(StdHandle handle) noexcept {
  HandleText& text = handle_texts[static_cast<int>(handle)];
  if (text == HandleText::undecided) text = decide_text(handle);
  return text == HandleText::utf8;
}

// Typed lines, converted a refill at a time; what one refill could not take
// waits here for the next.
IoResult read_typed_utf8(char* buffer, std::size_t capacity) noexcept {
  static terminal_utf8::TypedLineReader reader;
  const auto read_terminal = [](char* raw, std::size_t raw_capacity) noexcept {
    return read_descriptor(STDIN_FILENO, raw, raw_capacity);
  };
  // The bytes of the typed lines, and of what Ctrl+D sent, that no read has
  // taken. A line typed ahead counts too: a piece sent by Ctrl+D that fills a
  // read exactly, with another line already typed behind it, is read on into
  // that line. A terminal that cannot tell is taken to hold more.
  const auto terminal_holds_more = []() noexcept {
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting > 0;
  };
  // A caller may ask for more than one refill of the reader holds.
  return reader.refill(read_terminal, terminal_holds_more, buffer,
                       std::min(capacity, terminal_utf8::TypedLineReader::max_capacity));
}

// Each byte as its UTF-8 form; a call of its own, off the way of plain bytes.
NEVER_INLINE IoResult write_utf8(int fd, const char* bytes, std::size_t length) noexcept {
  return terminal_utf8::write_as_utf8(
      [fd](const char* form, std::size_t form_length) noexcept {
        return write_descriptor(fd, form, form_length);
      },
      bytes, length);
}

}  // namespace

namespace {

HandleKind kind_now(StdHandle handle) noexcept {
  const int fd = descriptor(handle);
  if (fcntl(fd, F_GETFL) < 0) return HandleKind::unavailable;
  return isatty(fd) != 0 ? HandleKind::character_device : HandleKind::other;
}

// What each standard handle is, as start_up() found it.
bool kinds_found = false;
HandleKind handle_kinds[3] = {HandleKind::unavailable, HandleKind::unavailable,
                              HandleKind::unavailable};

void find_handle_kinds() noexcept {
  for (const StdHandle handle : {StdHandle::input, StdHandle::output, StdHandle::error}) {
    handle_kinds[static_cast<int>(handle)] = kind_now(handle);
  }
  kinds_found = true;
}

}  // namespace

void start_up() noexcept {
  // First, before the program has a descriptor of its own: a handle closed
  // now is one that is not there, whatever number the system gives later
  // (own_descriptor.h keeps every later one above the three).
  find_handle_kinds();
  // A reader that goes away, or a write past the file-size limit, must give an
  // ordinary write error (EPIPE, EFBIG), not a silent death by signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

HandleKind handle_kind(StdHandle handle) noexcept {
  if (!kinds_found) find_handle_kinds();
  return handle_kinds[static_cast<int>(handle)];
}

HOT_PATH IoResult read(StdHandle handle, char* buffer, std::size_t capacity) noexcept {
  if (!passes_bytes(handle) && converts_utf8(handle)) [[unlikely]] {
    return read_typed_utf8(buffer, capacity);
  }
  return read_descriptor(descriptor(handle), buffer, capacity);
}

HOT_PATH IoResult write(StdHandle handle, const char* bytes, std::size_t length) noexcept {
  if (!passes_bytes(handle) && converts_utf8(handle)) [[unlikely]] {
    return write_utf8(descriptor(handle), bytes, length);
  }
  return write_descriptor(descriptor(handle), bytes, length);
}

namespace {

// A run of mapped storage.
struct Region {
  void* start;
  std::size_t bytes;
};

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
  advise_huge_pages(storage.start, storage.bytes);
  make_pages_ahead(storage.start, storage.bytes);
  return storage.start;
}

std::uint32_t seed_counter() noexcept {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000000U +
                             static_cast<std::uint64_t>(now.tv_nsec);
    return static_cast<std::uint32_t>(nanoseconds);
  }
  // No high-resolution counter: the time in whole seconds, counted in
  // milliseconds.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(time(nullptr)) * 1000U);
}

void free_storage(void* storage, std::size_t bytes) noexcept {
  // Storage aligned for huge pages may run on to the next boundary; that part
  // stays mapped (never more is given back than was surely asked for).
  if (storage == nullptr) return;
  stop_making_pages(storage);
  munmap(storage, bytes);
}

void exit_process(int code) noexcept { std::_Exit(code); }

}  // namespace platform
