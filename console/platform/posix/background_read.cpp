#include "background_read.h"

#include <pthread.h>
#include <unistd.h>

#include "descriptor_io.h"
#include "own_thread.h"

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

}  // namespace

bool begin_input_read(char* buffer, std::size_t capacity) noexcept {
  if (thread == Thread::not_started) {
    thread = start_own_thread(serve_reads, nullptr) ? Thread::serving : Thread::refused;
  }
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
