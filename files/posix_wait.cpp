#include "files/posix_wait.h"

#include <signal.h>

#include <cerrno>

#include "files/posix_calls.h"
#include "files/posix_signal_policy.h"
#include "files/stop_request.h"

namespace quentix::files {
namespace {

using Clock = std::chrono::steady_clock;

WaitEnd WaitWithMask(std::span<pollfd> fds, WaitDeadline deadline, bool ends_on_stop,
                     const std::function<bool()>& woken, const sigset_t* mask) {
  for (;;) {
    if (ends_on_stop && PendingStop() != 0) return WaitEnd::kStopped;
    if (woken && woken()) return WaitEnd::kWoken;
    timespec left{};
    const timespec* timeout = nullptr;
    if (deadline) {
      const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
      if (rest.count() <= 0) return WaitEnd::kTimedOut;
      left.tv_sec = static_cast<time_t>(rest.count() / 1'000'000'000);
      left.tv_nsec = static_cast<long>(rest.count() % 1'000'000'000);
      timeout = &left;
    }
    const int events = SystemCalls().ppoll(fds.data(), static_cast<nfds_t>(fds.size()), timeout, mask);
    if (events > 0) return WaitEnd::kReady;
    // Timed out: the deadline is looked at again. Interrupted: a handler ran; what it asked
    // for is looked at again.
    if (events < 0 && errno != EINTR) return WaitEnd::kReady;
  }
}

}  // namespace

WaitEnd Wait(std::span<pollfd> fds, WaitDeadline deadline, OnStop on_stop, const std::function<bool()>& woken) {
  // Held back while the wait looks whether a stop (or a repaint, where it is woken by one)
  // came, and let through again by the ppoll that waits, in the same call: one that lands
  // between the look and the wait stays pending and ends the wait at once.
  sigset_t held = StopSignals();
  if (woken) {
    for (int sig : {SIGWINCH, SIGCONT}) {
      if (sigismember(&RepaintSignals(), sig) == 1) sigaddset(&held, sig);
    }
  }
  sigset_t outside;
  sigprocmask(SIG_BLOCK, &held, &outside);
  sigset_t waiting = outside;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigismember(&StopSignals(), sig) == 1) sigdelset(&waiting, sig);
  }
  const WaitEnd end = WaitWithMask(fds, deadline, on_stop == OnStop::kEndWait, woken, &waiting);
  sigprocmask(SIG_SETMASK, &outside, nullptr);
  return end;
}

bool ReadyNow(int fd, short events) {
  pollfd ready{fd, events, 0};
  const timespec now{};
  return SystemCalls().ppoll(&ready, 1, &now, nullptr) == 1;
}

void AwaitReadyOrStop(int fd, short events) {
  pollfd ready{fd, events, 0};
  if (Wait(std::span(&ready, 1), std::nullopt, OnStop::kEndWait) == WaitEnd::kStopped) {
    throw StopRequest{PendingStop()};
  }
}

}  // namespace quentix::files
