#include "console/posix_keyboard.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <span>

#include "console/posix_terminal_rescue.h"
#include "files/posix_signal_policy.h"
#include "files/posix_wait.h"

namespace quentix::console {
namespace {

constexpr std::chrono::milliseconds kTypeAheadPoll{20};  // re-check while old keys wait unread

bool IsForegroundTerminal(int fd) { return isatty(fd) == 1 && tcgetpgrp(fd) == getpgrp(); }

// Whether `fd` is a terminal, the same one as `other`.
bool SameTerminal(int fd, int other) {
  struct stat a {};
  struct stat b {};
  return isatty(fd) == 1 && fstat(fd, &a) == 0 && fstat(other, &b) == 0 && S_ISCHR(a.st_mode) &&
         S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
}

// The process's controlling terminal for reading, or -1 when it has none.
int OpenControllingTerminal() {
  for (;;) {
    const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void SetMode(int fd, const termios& mode) {
  while (tcsetattr(fd, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

// Bytes waiting to be read on a terminal, or -1 when it cannot tell.
int WaitingBytes(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// Waits in the one wait for the descriptor to be readable (unless fd is -1) or the timeout
// (none: no limit), for a stop or for a repaint asked for. Answers how it ended and the
// descriptor's events.
files::WaitEnd WaitForKeyEvent(int fd, std::optional<std::chrono::milliseconds> timeout, short& events) {
  pollfd key{fd, POLLIN, 0};
  const std::span<pollfd> fds = fd >= 0 ? std::span(&key, 1) : std::span<pollfd>();
  files::WaitDeadline deadline;
  if (timeout) deadline = std::chrono::steady_clock::now() + *timeout;
  const files::WaitEnd end = files::Wait(fds, deadline, files::OnStop::kEndWait, files::RepaintPending);
  events = key.revents;
  return end;
}

}  // namespace

PosixKeyboard::PosixKeyboard(int screen_fd) {
  if (SameTerminal(STDIN_FILENO, screen_fd)) {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = OpenControllingTerminal();
    owns_fd_ = fd_ >= 0;
  }
  // Keys typed during the run must not be echoed over the screen; they stay typed ahead.
  if (fd_ >= 0 && IsForegroundTerminal(fd_) && tcgetattr(fd_, &original_mode_) == 0) {
    mode_changed_ = true;
    PublishSavedMode(fd_, original_mode_);
    termios run_mode = original_mode_;
    run_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ApplyMode(run_mode);
  }
}

PosixKeyboard::~PosixKeyboard() {
  if (armed_) Disarm();
  if (mode_changed_) {
    // From the background the mode is never set (the system would stop the process for it);
    // Ctrl-Z put it back before the process went there.
    if (IsForegroundTerminal(fd_)) SetMode(fd_, original_mode_);
    WithdrawSavedMode();
  }
  if (owns_fd_) close(fd_);
}

void PosixKeyboard::Arm() {
  if (armed_ || fd_ < 0 || !IsForegroundTerminal(fd_)) return;
  // Line mode and echo off for the wait only; the mode goes back without flushing, so the key
  // stays for whoever reads next.
  if (tcgetattr(fd_, &mode_before_wait_) != 0) return;
  published_for_wait_ = !mode_changed_;
  if (published_for_wait_) PublishSavedMode(fd_, mode_before_wait_);
  wanted_before_wait_ = wanted_mode_;
  wants_before_wait_ = wants_mode_;
  termios waiting_mode = mode_before_wait_;
  waiting_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  waiting_mode.c_cc[VMIN] = 1;
  waiting_mode.c_cc[VTIME] = 0;
  ApplyMode(waiting_mode);
  // Counted after the switch: a partly typed line only becomes readable without line mode.
  old_keys_ = WaitingBytes(fd_);
  armed_ = true;
}

void PosixKeyboard::Disarm() {
  if (IsForegroundTerminal(fd_)) SetMode(fd_, mode_before_wait_);
  wanted_mode_ = wanted_before_wait_;
  wants_mode_ = wants_before_wait_;
  if (published_for_wait_) WithdrawSavedMode();
  armed_ = false;
}

void PosixKeyboard::WaitForKey(const std::function<void()>& repaint) {
  if (fd_ < 0) return;
  for (;;) {
    if (!IsForegroundTerminal(fd_)) {
      // In the background the wait stops the process as a reader of the terminal is stopped,
      // until the shell brings it to the foreground. Where the system discards that stop (no
      // shell could go on with the job), the wait ends when something can be read.
      if (!StopAsABackgroundReader()) {
        WaitUntilReadable(repaint);
        return;
      }
      if (files::PendingStop() != 0) return;
      continue;
    }
    Arm();
    if (!armed_) return;  // the mode cannot be set: there is no key to wait for
    if (WaitInTerminalMode(repaint)) return;
  }
}

bool PosixKeyboard::StopAsABackgroundReader() {
  const int continues = files::ContinuedCount();
  // Stopped at once: the signal is the process's own, let through before kill returns.
  if (kill(0, SIGTTIN) != 0) return false;
  return files::ContinuedCount() != continues;
}

void PosixKeyboard::ReapplyMode() {
  if (wants_mode_ && IsForegroundTerminal(fd_)) SetMode(fd_, wanted_mode_);
}

void PosixKeyboard::ApplyMode(const termios& mode) {
  wanted_mode_ = mode;
  wants_mode_ = true;
  if (IsForegroundTerminal(fd_)) SetMode(fd_, mode);
}

// Keys that were waiting when the wait was armed do not count, and nothing is read. False when
// the process left the foreground meanwhile (Ctrl-Z, then bg): the wait is not over.
bool PosixKeyboard::WaitInTerminalMode(const std::function<void()>& repaint) {
  int old_keys = old_keys_;
  while (old_keys >= 0) {
    // While old keys wait, poll says "readable" at once, so only a timed look at the count works.
    short events = 0;
    const files::WaitEnd end = old_keys > 0 ? WaitForKeyEvent(-1, kTypeAheadPoll, events)
                                            : WaitForKeyEvent(fd_, std::nullopt, events);
    if (end == files::WaitEnd::kStopped) break;
    if (end == files::WaitEnd::kWoken) {
      repaint();
      if (!IsForegroundTerminal(fd_)) {
        Disarm();
        return false;
      }
      continue;
    }
    if (events & (POLLHUP | POLLERR | POLLNVAL)) break;
    const int now_waiting = WaitingBytes(fd_);
    if (now_waiting < 0 || now_waiting > old_keys) break;
    old_keys = now_waiting;  // someone else may have read some
  }
  Disarm();
  return true;
}

// A terminal of which the process is not in the foreground: it may not change the mode, so
// the wait ends when something can be read.
void PosixKeyboard::WaitUntilReadable(const std::function<void()>& repaint) {
  for (;;) {
    short events = 0;
    const files::WaitEnd end = WaitForKeyEvent(fd_, std::nullopt, events);
    if (end == files::WaitEnd::kWoken) {
      repaint();
    } else if (end == files::WaitEnd::kStopped || events != 0) {
      return;
    }
  }
}

}  // namespace quentix::console
