#include "console/posix_write_all.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>

#include "files/posix_signal_policy.h"
#include "files/posix_wait.h"
#include "files/stop_request.h"

namespace quentix::console {
namespace {

constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
// A terminal that polls writable may have room for little more than this.
constexpr std::size_t kTerminalPiece = 256;

// The most one write hands the descriptor: everything where a write cannot block (an ordinary
// file, a descriptor set not to block), else what a pipe (PIPE_BUF) or a terminal that polls
// writable takes without blocking.
std::size_t WritePiece(int fd) {
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return kWhole;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) return kWhole;
  return isatty(fd) == 1 ? kTerminalPiece : PIPE_BUF;
}

enum class Written { kAll, kCut, kFailed };

Written WriteWaiting(int fd, std::string_view& bytes, files::WaitDeadline deadline, files::OnStop on_stop,
                     int& refused) {
  const std::size_t piece = WritePiece(fd);
  const auto await_room = [&] {
    pollfd room{fd, POLLOUT, 0};
    const files::WaitEnd end = files::Wait(std::span(&room, 1), deadline, on_stop);
    return end == files::WaitEnd::kReady;
  };
  while (!bytes.empty()) {
    if (piece != kWhole && !files::ReadyNow(fd, POLLOUT) && !await_room()) return Written::kCut;
    const ssize_t n = write(fd, bytes.data(), std::min(bytes.size(), piece));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!await_room()) return Written::kCut;  // a descriptor that does not block: wait for room
    } else {
      refused = n == 0 ? ENOSPC : errno;  // a write that takes nothing of a full device
      return Written::kFailed;
    }
  }
  return Written::kAll;
}

}  // namespace

bool WriteUntilStopped(int fd, std::string_view& bytes) {
  int refused = 0;
  const bool whole_or_refused = WriteUntilStopped(fd, bytes, refused);
  if (refused != 0) bytes = {};
  return whole_or_refused;
}

bool WriteUntilStopped(int fd, std::string_view& bytes, int& refused) {
  return WriteWaiting(fd, bytes, std::nullopt, files::OnStop::kEndWait, refused) != Written::kCut;
}

void WriteAllOrStop(int fd, std::string_view bytes) {
  if (!WriteUntilStopped(fd, bytes)) throw files::StopRequest{files::PendingStopSignal()};
}

bool WriteWithin(int fd, std::string_view bytes, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int refused = 0;
  return WriteWaiting(fd, bytes, deadline, files::OnStop::kKeepWaiting, refused) == Written::kAll;
}

}  // namespace quentix::console
