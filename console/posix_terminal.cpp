#include "console/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "console/posix_terminal_capabilities.h"
#include "console/posix_write_all.h"
#include "console/presenter.h"

namespace quentix::console {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 4> kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr long kFrameNanoseconds = 16'000'000;  // about 60 frames a second
constexpr int kRefreshesPerLook = 8;
constexpr int kTypeAheadPollMilliseconds = 20;  // re-check while old keys wait unread
constexpr std::size_t kPlainBufferBytes = 64 * 1024;

// State shared with the signal handlers.
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_repaint = 0;
volatile std::sig_atomic_t g_continued = 0;
int g_wake_pipe[2] = {-1, -1};  // a handler writes a byte here to end a poll

// What a fatal signal writes to hand the terminal back: two buffers, so the one in use is
// never the one being rebuilt.
struct EmergencyText {
  char bytes[64];
  std::size_t size;
};
EmergencyText g_emergency[2];
std::atomic<int> g_emergency_index{-1};
std::atomic<bool> g_emergency_done{false};
// The terminal mode to put back on standard input, when the program changed it.
termios g_saved_mode;
std::atomic<bool> g_mode_changed{false};
struct sigaction g_old_fatal[kFatalSignals.size()];

// Async-signal-safe.
void WakeWaiter() {
  const int saved_errno = errno;
  if (g_wake_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(g_wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// Async-signal-safe.
void OnStopSignal(int sig) {
  if (g_stop_signal == 0) g_stop_signal = sig;
  WakeWaiter();
}

// Async-signal-safe.
void OnRepaintSignal(int sig) {
  if (sig == SIGCONT) g_continued = 1;
  g_repaint = 1;
  WakeWaiter();
}

// Async-signal-safe: one precomputed write (attributes reset, cursor shown where it stands) and
// the saved mode.
void HandTerminalBack() {
  const int index = g_emergency_index.load();
  if (index >= 0) {
    const EmergencyText& text = g_emergency[index];
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, text.bytes, text.size);
  }
  if (g_mode_changed.load()) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
}

// Async-signal-safe: the terminal handed back once, on the way out.
void EmergencyRestore() {
  if (g_emergency_done.exchange(true)) return;
  HandTerminalBack();
}

// Async-signal-safe: Ctrl-Z. The terminal is handed back for as long as the process is
// stopped, as at the end of a run; then the process stops as it would by default. Once it goes
// on (SIGCONT, or at once where the system discards the stop: a job no shell would continue),
// the whole screen is repainted in the run's mode.
void OnSuspendSignal(int sig) {
  const int saved_errno = errno;
  HandTerminalBack();
  struct sigaction by_default {};
  struct sigaction ours {};
  sigemptyset(&by_default.sa_mask);
  by_default.sa_handler = SIG_DFL;
  sigaction(sig, &by_default, &ours);
  // The signal is held back while its handler runs: raised now, it stops the process when it
  // is let through below.
  raise(sig);
  sigset_t only_this;
  sigset_t held;
  sigemptyset(&only_this);
  sigaddset(&only_this, sig);
  sigprocmask(SIG_UNBLOCK, &only_this, &held);
  sigprocmask(SIG_SETMASK, &held, nullptr);
  sigaction(sig, &ours, nullptr);
  g_continued = 1;
  g_repaint = 1;
  WakeWaiter();
  errno = saved_errno;
}

// Async-signal-safe.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
  EmergencyRestore();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &g_old_fatal[i], nullptr);
  }
  // A fault strikes again on return, now under the previous action; a sent signal is re-sent.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void SetEmergencyText(std::string_view text) {
  const int next = g_emergency_index.load() == 0 ? 1 : 0;
  EmergencyText& slot = g_emergency[next];
  slot.size = std::min(text.size(), sizeof slot.bytes);
  std::memcpy(slot.bytes, text.data(), slot.size);
  g_emergency_index.store(next);
}

void ClearEmergencyText() { g_emergency_index.store(-1); }

long NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

// Writes all bytes, riding out interruptions and a non-blocking descriptor. A lost output
// (closed pipe, hung-up terminal) drops the bytes: the run itself goes on.
// Writes with the stop signals and Ctrl-Z held back, so an escape sequence is never cut in two.
void WriteFrame(int fd, std::string_view bytes) {
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  for (int sig : kStopSignals) sigaddset(&block, sig);
  sigaddset(&block, SIGTSTP);
  sigprocmask(SIG_BLOCK, &block, &old);
  WriteAll(fd, bytes);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void DrainWakePipe() {
  char bytes[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool IsForegroundTerminal(int fd) { return isatty(fd) == 1 && tcgetpgrp(fd) == getpgrp(); }

// The mode the program wants on standard input now, put back after a stop and continue.
struct WantedMode {
  termios mode;
  bool set = false;
};
WantedMode g_wanted_mode;

void ApplyMode(const termios& mode) {
  g_wanted_mode = WantedMode{mode, true};
  if (IsForegroundTerminal(STDIN_FILENO)) tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

// After SIGCONT: whoever ran meanwhile may have set another mode.
void ReapplyModeAfterContinue() {
  if (g_continued == 0) return;
  g_continued = 0;
  if (g_wanted_mode.set && IsForegroundTerminal(STDIN_FILENO)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_wanted_mode.mode);
  }
}

// Bytes waiting to be read on a terminal, or -1 when it cannot tell.
int WaitingBytes(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// Polls the descriptor (unless fd is -1) and the wake pipe; returns the descriptor's events.
short PollWithWake(int fd, int timeout_ms) {
  pollfd fds[2] = {{g_wake_pipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
  const nfds_t count = fd >= 0 ? 2 : 1;
  if (poll(fds, count, timeout_ms) < 0) return 0;
  if (fds[0].revents != 0) DrainWakePipe();
  return fd >= 0 ? fds[1].revents : 0;
}

// Waits for a key on a terminal in the foreground: line mode and echo off for the wait only,
// keys that were already waiting do not count, nothing is read, and the mode goes back
// without flushing, so the key stays for whoever reads next.
template <typename Repaint>
void WaitForTerminalKey(int fd, Repaint repaint) {
  termios before{};
  if (tcgetattr(fd, &before) != 0) return;
  const bool publish = !g_mode_changed.load();
  if (publish) {
    g_saved_mode = before;
    g_mode_changed.store(true);
  }
  const WantedMode wanted_before = g_wanted_mode;
  termios waiting_mode = before;
  waiting_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  waiting_mode.c_cc[VMIN] = 1;
  waiting_mode.c_cc[VTIME] = 0;
  ApplyMode(waiting_mode);

  // Counted after the switch: a partly typed line only becomes readable without line mode.
  int old_keys = WaitingBytes(fd);
  while (old_keys >= 0 && g_stop_signal == 0) {
    ReapplyModeAfterContinue();
    if (g_repaint != 0) repaint();
    // While old keys wait, poll says "readable" at once, so only a timed look at the count works.
    const short events =
        old_keys > 0 ? PollWithWake(-1, kTypeAheadPollMilliseconds) : PollWithWake(fd, -1);
    if (events & (POLLHUP | POLLERR | POLLNVAL)) break;
    const int now_waiting = WaitingBytes(fd);
    if (now_waiting < 0 || now_waiting > old_keys) break;
    old_keys = now_waiting;  // someone else may have read some
  }
  tcsetattr(fd, TCSANOW, &before);
  g_wanted_mode = wanted_before;
  if (publish) g_mode_changed.store(false);
}

// Waits until standard input that is no terminal can be read or is at its end; reads nothing.
template <typename Repaint>
void WaitForInput(int fd, Repaint repaint) {
  while (g_stop_signal == 0) {
    if (g_repaint != 0) repaint();
    if (PollWithWake(fd, -1) != 0) return;
  }
}

template <typename Repaint>
void WaitForKeyOn(int fd, Repaint repaint) {
  if (IsForegroundTerminal(fd)) {
    WaitForTerminalKey(fd, repaint);
  } else {
    WaitForInput(fd, repaint);
  }
}

// The terminal: frames from the presenter, the cursor handed back at the end.
class TerminalOutput final : public ConsoleOutput {
 public:
  TerminalOutput() {
    UpdateSize();
    // Keys typed during the run must not be echoed over the screen; they stay typed ahead.
    if (IsForegroundTerminal(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &original_mode_) == 0) {
      g_saved_mode = original_mode_;
      g_mode_changed.store(true);
      echo_off_ = true;
      termios run_mode = original_mode_;
      run_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ApplyMode(run_mode);
    }
  }

  ~TerminalOutput() override {
    if (presenter_.painted()) WriteFrame(STDOUT_FILENO, presenter_.Restore(last_cursor_));
    ClearEmergencyText();
    if (echo_off_) {
      tcsetattr(STDIN_FILENO, TCSANOW, &original_mode_);
      g_wanted_mode.set = false;
      g_mode_changed.store(false);
    }
  }

  void Refresh(const TextScreen& screen, const CursorState& cursor) override {
    // The clock is looked at on every few refreshes only: the progress screen makes some twenty
    // for every call it shows, far more often than frames are due, and a look at the clock
    // costs more than storing a short text.
    if (g_repaint == 0 && ++refreshes_unlooked_ < kRefreshesPerLook) return;
    refreshes_unlooked_ = 0;
    if (NowNanoseconds() - last_frame_ >= kFrameNanoseconds || g_repaint != 0) {
      Present(screen, cursor);
    }
  }

  void Present(const TextScreen& screen, const CursorState& cursor) override {
    if (g_repaint != 0) {
      g_repaint = 0;
      UpdateSize();
      presenter_.Invalidate();
      ReapplyModeAfterContinue();
    }
    last_screen_ = &screen;
    last_cursor_ = cursor;
    last_frame_ = NowNanoseconds();
    const std::string frame = presenter_.Frame(screen, cursor);
    if (frame.empty()) return;
    WriteFrame(STDOUT_FILENO, frame);
    SetEmergencyText(presenter_.Restore(cursor));
  }

  void WaitForKey() override {
    WaitForKeyOn(STDIN_FILENO, [this] {
      if (last_screen_ != nullptr) Present(*last_screen_, last_cursor_);
    });
  }

  void WriteText(std::string_view) override {}
  void LineEnd() override {}
  void Bell() override { presenter_.Bell(); }
  void ScreenCleared(Attribute attr) override { presenter_.ClearTerminal(attr); }

 private:
  void UpdateSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      presenter_.Resize(size.ws_row, size.ws_col);
    }
  }

  Presenter presenter_{ReadTerminalCapabilities()};
  const TextScreen* last_screen_ = nullptr;
  CursorState last_cursor_;
  long last_frame_ = 0;
  int refreshes_unlooked_ = 0;
  termios original_mode_{};
  bool echo_off_ = false;
};

// Standard output is no terminal: the texts' raw bytes and CR LF line ends, nothing else.
class PlainOutput final : public ConsoleOutput {
 public:
  ~PlainOutput() override { Flush(); }

  void Refresh(const TextScreen&, const CursorState&) override {}
  bool TakesRefreshes() const override { return false; }
  void Present(const TextScreen&, const CursorState&) override { Flush(); }
  void WaitForKey() override {
    Flush();
    WaitForKeyOn(STDIN_FILENO, [] { g_repaint = 0; });
  }
  // The bytes wait in a buffer of fixed size and go out when it cannot take more: one write per
  // 64 KiB, however many small texts fill it.
  void WriteText(std::string_view bytes) override {
    if (bytes.size() > buffer_.size() - fill_) {
      Flush();
      if (bytes.size() > buffer_.size()) {
        WriteAll(STDOUT_FILENO, bytes);
        return;
      }
    }
    std::memcpy(buffer_.data() + fill_, bytes.data(), bytes.size());
    fill_ += bytes.size();
  }
  void LineEnd() override {
    if (buffer_.size() - fill_ < 2) Flush();
    buffer_[fill_++] = '\r';
    buffer_[fill_++] = '\n';
  }
  void Bell() override {}

 private:
  void Flush() {
    WriteAll(STDOUT_FILENO, std::string_view(buffer_.data(), fill_));
    fill_ = 0;
  }

  std::array<char, kPlainBufferBytes> buffer_;
  std::size_t fill_ = 0;
};

}  // namespace

void InstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  if (pipe(g_wake_pipe) == 0) {
    for (int fd : g_wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnStopSignal;
  for (int sig : kStopSignals) sigaction(sig, &action, nullptr);
  action.sa_handler = OnRepaintSignal;
  sigaction(SIGWINCH, &action, nullptr);
  sigaction(SIGCONT, &action, nullptr);
  // Ctrl-Z, unless the process was started with it ignored (by a shell without job control).
  struct sigaction inherited {};
  if (sigaction(SIGTSTP, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
    action.sa_handler = OnSuspendSignal;
    sigaction(SIGTSTP, &action, nullptr);
  }
  // A closed pipe or a file-size limit must fail the write (and so the run, with the bill file
  // cut back to whole records) instead of killing the process before it closes its files.
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);

  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_SIGINFO;
  fatal.sa_sigaction = OnFatalSignal;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &fatal, &g_old_fatal[i]);
  }
}

int PendingStopSignal() { return g_stop_signal; }

std::unique_ptr<ConsoleOutput> MakeProcessOutput() {
  if (isatty(STDOUT_FILENO) == 1) return std::make_unique<TerminalOutput>();
  return std::make_unique<PlainOutput>();
}

TerminalSession::TerminalSession() {
  InstallSignalHandlers();
  shows_screen_ = isatty(STDOUT_FILENO) == 1;
  output_ = MakeProcessOutput();
}

TerminalSession::~TerminalSession() { output_.reset(); }

}  // namespace quentix::console
