#include "console/posix_write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/posix_signals.h"
#include "files/stop_request.h"

namespace quentix::console {

bool WriteUntilStopped(int fd, std::string_view& bytes) {
  while (!bytes.empty()) {
    // Checked before every write: a stop that came since made the descriptor non-blocking, so
    // the write below cannot block once it has come.
    if (PendingStopSignal() != 0) return false;
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor that was non-blocking already: wait for room, or for a handler.
      pollfd fds[2] = {{fd, POLLOUT, 0}, {WakeDescriptor(), POLLIN, 0}};
      if (poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) > 0 && fds[1].revents != 0) DrainWake();
    } else {
      bytes = {};
    }
  }
  return true;
}

void WriteAllOrStop(int fd, std::string_view bytes) {
  if (WriteUntilStopped(fd, bytes)) return;
  // What goes out without waiting still goes: only a write the stop leaves unfinished ends the
  // run here; otherwise it ends at its next step.
  if (!WriteWithin(fd, bytes, std::chrono::milliseconds(0))) {
    throw files::StopRequest{PendingStopSignal()};
  }
}

bool WriteWithin(int fd, std::string_view bytes, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd out{fd, POLLOUT, 0};
    if (poll(&out, 1, static_cast<int>(left.count())) == 0) return false;
  }
  return true;
}

}  // namespace quentix::console
