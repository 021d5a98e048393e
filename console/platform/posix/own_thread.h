#pragma once

// The threads the program starts for its own work beside the dialogue (the
// read-ahead's reader, the array's page maker): each detached, with a small
// stack (they only make system calls), and every signal blocked in it, so
// that a signal sent to the program is taken by its main thread, as in a
// program of one thread.
//
//   if (!start_own_thread(serve_reads, nullptr)) { ...do the work in turn... }

#include <pthread.h>
#include <signal.h>

#include <cstddef>

namespace platform {

// False when the system refuses the thread (a limit of processes or of
// memory): the caller then does the work itself.
inline bool start_own_thread(void* (*work)(void*), void* argument) noexcept {
  constexpr std::size_t stack_bytes = std::size_t{64} << 10;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // A system whose least stack is larger refuses this size and keeps its own.
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  sigset_t every_signal;
  sigset_t before;
  sigfillset(&every_signal);
  pthread_sigmask(SIG_SETMASK, &every_signal, &before);
  pthread_t started{};
  const bool made = pthread_create(&started, &attributes, work, argument) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  return made;
}

}  // namespace platform
