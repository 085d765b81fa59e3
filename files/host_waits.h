#pragma once

#include <functional>

namespace quentix::files {

// What the host file services do around a wait: a read, write or open that would block (a
// pipe, a terminal, a FIFO, a device) shows the latest screen first, then waits until its call
// can go on or a stop ends it with a StopRequest.
struct HostWaits {
  // Called before a wait that may last: the screen is brought up to date.
  std::function<void()> before_blocking;
};

}  // namespace quentix::files
