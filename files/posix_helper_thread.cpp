#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>
#include <utility>

#include "files/helper_thread.h"

namespace quentix::files {

std::thread StartHelperThread(std::function<void()> body) {
  // A new thread inherits the signal mask of the one that starts it.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread thread;
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
    // No thread to be had (a process or memory limit): the work is done without one.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

namespace {

// The processors the process may run on; 0 when the host does not say.
int AvailableProcessors() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 0;
  return CPU_COUNT(&processors);
}

}  // namespace

bool HelperThreadsPay() { return AvailableProcessors() >= 4; }

int ReadAheadReaders() { return AvailableProcessors() >= 5 ? 3 : 2; }

}  // namespace quentix::files
