#include "files/posix_signal_policy.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace quentix::files {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// The signals whose default action ends the process, beyond the stops and the two ignored
// (SIGPIPE, SIGXFSZ); the real-time signals are added at install.
constexpr int kEndingSignals[] = {
    SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS, SIGXCPU, SIGALRM,
    SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// State shared with the handlers.
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_repaint = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_continues = 0;
// The stops installed, and the repaint signals.
sigset_t g_stops;
sigset_t g_repaint_signals;
bool g_installed = false;

std::atomic<bool> g_emergency_done{false};
// The bill to cut back to whole records from a handler: its descriptor (-1: none) and length.
std::atomic<int> g_bill_fd{-1};
std::atomic<std::uint64_t> g_bill_whole_records{0};

// What hands the terminal back from a handler; none until the console registers it.
std::atomic<HandBackHook> g_hand_back_hook{nullptr};

struct sigaction g_previous[NSIG];

// Async-signal-safe.
void OnStopSignal(int sig) {
  const int saved_errno = errno;
  if (g_stop_signal == 0) g_stop_signal = sig;
  errno = saved_errno;
}

// Async-signal-safe.
void OnRepaintSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGCONT) {
    g_continued = 1;
    g_continues = g_continues + 1;
  }
  g_repaint = 1;
  errno = saved_errno;
}

// Async-signal-safe: ftruncate is.
void CutBillBack() {
  const int fd = g_bill_fd.load();
  if (fd >= 0) [[maybe_unused]] const int cut = ftruncate(fd, static_cast<off_t>(g_bill_whole_records.load()));
}

// Async-signal-safe, as the hook is.
void HandTerminalBack() {
  if (const HandBackHook hook = g_hand_back_hook.load()) hook();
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
  g_continues = g_continues + 1;
  g_repaint = 1;
  errno = saved_errno;
}

// A fault that strikes again when its handler returns: a bad access, a bad instruction.
bool StrikesAgain(int sig, const siginfo_t* info) {
  const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  return fault && info != nullptr && info->si_code > 0;
}

// Async-signal-safe: the terminal handed back once, then the signal takes its previous
// course: a fault strikes again on return, any other signal is raised again (held back until
// the handler returns).
void OnEndingSignal(int sig, siginfo_t* info, void*) {
  if (!g_emergency_done.exchange(true)) {
    CutBillBack();
    HandTerminalBack();
  }
  sigaction(sig, &g_previous[sig], nullptr);
  if (!StrikesAgain(sig, info)) raise(sig);
}

// Installs `action` for `sig` unless the process was started with it ignored; keeps the
// previous action. True when installed.
bool InstallUnlessIgnored(int sig, const struct sigaction& action) {
  struct sigaction inherited {};
  if (sigaction(sig, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) return false;
  return sigaction(sig, &action, &g_previous[sig]) == 0;
}

}  // namespace

void InstallStopPolicy() {
  if (g_installed) return;
  g_installed = true;

  // A write to a closed pipe or past the file-size limit fails instead of killing the process.
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);

  // Recorded by their handler; the one wait holds them back only while it looks whether one
  // came, and lets them through in the call that waits.
  struct sigaction stop {};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = OnStopSignal;
  sigemptyset(&g_stops);
  for (int sig : kStopSignals) {
    if (InstallUnlessIgnored(sig, stop)) sigaddset(&g_stops, sig);
  }
  // A process started with them held back (a mask is inherited) would never see one.
  sigprocmask(SIG_UNBLOCK, &g_stops, nullptr);

  struct sigaction repaint {};
  sigemptyset(&repaint.sa_mask);
  repaint.sa_flags = SA_RESTART;
  repaint.sa_handler = OnRepaintSignal;
  sigaction(SIGWINCH, &repaint, nullptr);
  sigaction(SIGCONT, &repaint, nullptr);
  sigemptyset(&g_repaint_signals);
  sigaddset(&g_repaint_signals, SIGWINCH);
  sigaddset(&g_repaint_signals, SIGCONT);
  // Ctrl-Z, unless ignored (by a shell without job control).
  struct sigaction suspend = repaint;
  suspend.sa_handler = OnSuspendSignal;
  InstallUnlessIgnored(SIGTSTP, suspend);

  struct sigaction ending {};
  sigemptyset(&ending.sa_mask);
  ending.sa_flags = SA_SIGINFO;
  ending.sa_sigaction = OnEndingSignal;
  for (int sig : kEndingSignals) InstallUnlessIgnored(sig, ending);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallUnlessIgnored(sig, ending);
}

int PendingStop() { return g_stop_signal; }

void ForgetStopSignal() { g_stop_signal = 0; }

const sigset_t& StopSignals() { return g_stops; }

void EndByStopSignal(int signal) {
  struct sigaction by_default {};
  sigemptyset(&by_default.sa_mask);
  by_default.sa_handler = SIG_DFL;
  sigaction(signal, &by_default, nullptr);
  // Let through (a wait may have held it back), it ends the process by its default action.
  raise(signal);
  sigset_t only_this;
  sigemptyset(&only_this);
  sigaddset(&only_this, signal);
  sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
}

bool RepaintPending() { return g_repaint != 0; }

bool TakeRepaint() {
  if (g_repaint == 0) return false;
  g_repaint = 0;
  return true;
}

const sigset_t& RepaintSignals() { return g_repaint_signals; }

int ContinuedCount() { return g_continues; }

bool TakeContinued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

void SetHandBackHook(HandBackHook hook) { g_hand_back_hook.store(hook); }

void PublishWholeRecords(int fd, std::uint64_t length) {
  // The length first: a handler that sees the descriptor sees a length that file had.
  g_bill_fd.store(-1);
  g_bill_whole_records.store(length);
  g_bill_fd.store(fd);
}

void WithdrawWholeRecords(int fd) {
  int published = fd;
  g_bill_fd.compare_exchange_strong(published, -1);
}

}  // namespace quentix::files
