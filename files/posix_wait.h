#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>
#include <span>

namespace quentix::files {

// How a wait ended.
enum class WaitEnd {
  kReady,     // a descriptor has an event (or the poll failed: the call that follows tells why)
  kTimedOut,  // the deadline came first
  kStopped,   // a stop signal is pending or came during the wait
  kWoken,     // the caller's wake condition held
};

// Whether a stop signal ends a wait: every wait of the run, but not the way out after a stop.
enum class OnStop { kEndWait, kKeepWaiting };

using WaitDeadline = std::optional<std::chrono::steady_clock::time_point>;

// The one wait of the program: every call that can block waits here first, and is made only
// once its descriptor is ready. Waits for an event of `fds` (none: a plain sleep), until the
// deadline (none: no limit). With OnStop::kEndWait it looks for a stop, then waits with the
// stops let through in the same call (ppoll), so a stop that lands at any moment ends it.
// `woken`, when given, is asked before each wait with the repaint signals held back as well,
// so a repaint asked for at any moment ends the wait too. Other signals resume it.
WaitEnd Wait(std::span<pollfd> fds, WaitDeadline deadline, OnStop on_stop,
             const std::function<bool()>& woken = {});

// True when the descriptor is ready for `events` now.
bool ReadyNow(int fd, short events);

// Waits until the descriptor is ready for `events`; a stop ends it with a StopRequest.
void AwaitReadyOrStop(int fd, short events);

}  // namespace quentix::files
