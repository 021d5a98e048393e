#include "background_read.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "descriptor_io.h"

namespace platform {
namespace {

// The thread's state: C objects with static initialisers and no destructor,
// so that the program may end while the thread waits on them.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t asked = PTHREAD_COND_INITIALIZER;
pthread_cond_t answered = PTHREAD_COND_INITIALIZER;

enum class Thread { not_started, serving, refused };
Thread thread = Thread::not_started;

// The read asked of the thread, and what it gave; guarded by `lock`.
enum class Read { none, asked, answered };
Read read_state = Read::none;
char* read_buffer = nullptr;
std::size_t read_capacity = 0;
IoResult read_result{0, 0};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void* serve_reads(void* /*unused*/) {
  pthread_mutex_lock(&lock);
  for (;;) {
    while (read_state != Read::asked) pthread_cond_wait(&asked, &lock);
    char* const buffer = read_buffer;
    const std::size_t capacity = read_capacity;
    pthread_mutex_unlock(&lock);
    const IoResult got = read_descriptor(STDIN_FILENO, buffer, capacity);
    pthread_mutex_lock(&lock);
    read_result = got;
    read_state = Read::answered;
    pthread_cond_signal(&answered);
  }
}

// A detached thread with a small stack (it only calls read), every signal
// blocked in it: a signal sent to the program is taken by its main thread,
// as without this one.
bool start_thread() noexcept {
  constexpr std::size_t stack_bytes = std::size_t{64} << 10;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes,
                            std::max<std::size_t>(stack_bytes, PTHREAD_STACK_MIN));
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  sigset_t every_signal;
  sigset_t before;
  sigfillset(&every_signal);
  pthread_sigmask(SIG_SETMASK, &every_signal, &before);
  pthread_t started{};
  const bool made = pthread_create(&started, &attributes, serve_reads, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  return made;
}

}  // namespace

bool begin_input_read(char* buffer, std::size_t capacity) noexcept {
  if (thread == Thread::not_started) thread = start_thread() ? Thread::serving : Thread::refused;
  if (thread != Thread::serving) return false;
  pthread_mutex_lock(&lock);
  read_buffer = buffer;
  read_capacity = capacity;
  read_state = Read::asked;
  pthread_cond_signal(&asked);
  pthread_mutex_unlock(&lock);
  return true;
}

IoResult finish_input_read() noexcept {
  pthread_mutex_lock(&lock);
  while (read_state != Read::answered) pthread_cond_wait(&answered, &lock);
  read_state = Read::none;
  const IoResult got = read_result;
  pthread_mutex_unlock(&lock);
  return got;
}

}  // namespace platform
