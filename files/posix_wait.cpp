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
    if (ends_on_stop && PendingStopSignal() != 0) return WaitEnd::kStopped;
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
  const bool ends_on_stop = on_stop == OnStop::kEndWait;
  if (!woken) {
    // Outside a wait the stops are held back; this one lets them through, or keeps them back.
    return WaitWithMask(fds, deadline, ends_on_stop, woken, ends_on_stop ? MaskLettingStopsThrough() : nullptr);
  }
  sigset_t outside;
  sigprocmask(SIG_BLOCK, &RepaintSignals(), &outside);
  const sigset_t* let_through = ends_on_stop ? MaskLettingStopsThrough() : &outside;
  const WaitEnd end = WaitWithMask(fds, deadline, ends_on_stop, woken, let_through != nullptr ? let_through : &outside);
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
    throw StopRequest{PendingStopSignal()};
  }
}

}  // namespace quentix::files
