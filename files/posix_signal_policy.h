#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace quentix::files {

// The process's signal policy, the one place that sets a signal disposition. Installed once:
// - SIGINT, SIGTERM and SIGHUP are stops, recorded by their handler (no restart: a call they
//   interrupt returns EINTR). No call that can block is made outside the one wait (see
//   posix_wait.h), which holds the stops back while it looks whether one came and lets them
//   through in the same call that waits, so a stop is never lost between a look and a wait.
// - SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past the file-size limit fails
//   (EPIPE, EFBIG) and the run ends with its files closed.
// - SIGWINCH and SIGCONT ask for a repaint; SIGTSTP (Ctrl-Z) hands the terminal back while the
//   process is stopped.
// - Every other signal whose default action ends the process hands the terminal back and then
//   ends it by that signal's previous action (with a core dump where it makes one).
// A signal the process was started with ignored stays ignored. No handler changes the file
// status flags of a descriptor.
void InstallSignalPolicy();

// 0, or the number of the first stop signal received. A look at a flag: cheap enough for every
// block read.
int PendingStopSignal();
// Takes back a stop: PendingStopSignal answers 0 again. For a process that goes on after a
// stop, such as a test.
void ForgetStopSignal();
// The stop signals the policy installed: the one wait holds them back while it looks.
const sigset_t& StopSignals();
// Ends the process by the stop signal `signal`, its default action restored: shells see the
// process killed by it (status 128 + signal, and a loop of runs stops). Returns only if the
// signal does not end the process.
void EndByStopSignal(int signal);

// A repaint was asked for (resize, continue); Take clears the request.
bool RepaintPending();
bool TakeRepaint();
// The process went on after a stop (Ctrl-Z); Take clears it.
bool TakeContinued();
// The signals whose handlers ask for a repaint.
const sigset_t& RepaintSignals();

// What a handler writes to hand the terminal back in an emergency (a fatal signal, Ctrl-Z):
// attributes reset and the cursor shown. Empty: nothing to hand back. It goes to `fd`, the
// program's own non-blocking descriptor of the terminal, so a stalled terminal never holds a
// handler up.
void SetHandBackText(std::string_view text);
void SetHandBackDescriptor(int fd);
// Around the write of a frame: a hand-back that interrupts it cancels the half-sent sequence.
void SetFrameInFlight(bool in_flight);
// The terminal mode a handler puts back on `fd` (the keyboard's terminal), or none.
void PublishSavedMode(int fd, const termios& mode);
void WithdrawSavedMode();

// The first byte of a hand-back that follows a frame cut short: CAN ends any escape sequence
// the terminal was in the middle of.
inline constexpr char kCancelSequence = '\x18';

}  // namespace quentix::files
