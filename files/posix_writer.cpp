#include "files/posix_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <span>

#include "files/posix_calls.h"

namespace quentix::files {
namespace {

constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
// A terminal that polls writable may have room for little more than this.
constexpr std::size_t kTerminalPiece = 256;

// Everything where a write cannot block (an ordinary file, a descriptor set not to block),
// else what a pipe (PIPE_BUF) or a terminal that polls writable takes without blocking.
std::size_t WritePiece(int fd) {
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return kWhole;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) return kWhole;
  return isatty(fd) == 1 ? kTerminalPiece : PIPE_BUF;
}

}  // namespace

PosixWriter::PosixWriter(int fd) : fd_(fd), piece_(WritePiece(fd)) {}

Written PosixWriter::Write(std::string_view& bytes, int& refused, const std::function<void()>& before_waiting) const {
  return WriteWaiting(bytes, std::nullopt, OnStop::kEndWait, refused, before_waiting);
}

bool PosixWriter::WriteWithin(std::string_view bytes, std::chrono::milliseconds patience) const {
  int refused = 0;
  return WriteWaiting(bytes, std::chrono::steady_clock::now() + patience, OnStop::kKeepWaiting, refused, {}) ==
         Written::kAll;
}

Written PosixWriter::WriteWaiting(std::string_view& bytes, WaitDeadline deadline, OnStop on_stop, int& refused,
                                  const std::function<void()>& before_waiting) const {
  const auto await_room = [&] {
    if (ReadyNow(fd_, POLLOUT)) return true;
    if (before_waiting) before_waiting();
    pollfd room{fd_, POLLOUT, 0};
    return Wait(std::span(&room, 1), deadline, on_stop) == WaitEnd::kReady;
  };
  while (!bytes.empty()) {
    if (piece_ != kWhole && !await_room()) return Written::kCut;
    const ssize_t n = SystemCalls().write(fd_, bytes.data(), std::min(bytes.size(), piece_));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!await_room()) return Written::kCut;  // a descriptor that does not block: wait for room
    } else {
      refused = n == 0 ? 0 : errno;  // a write that takes nothing of a full device
      return Written::kRefused;
    }
  }
  return Written::kAll;
}

int OpenOwnDescriptorForWriting(const char* path) {
  for (;;) {
    const int fd = SystemCalls().open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

}  // namespace quentix::files
