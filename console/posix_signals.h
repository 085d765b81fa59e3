#pragma once

#include <termios.h>

#include <string_view>

namespace quentix::console {

// Installs the process's signal handlers (once):
// - SIGINT, SIGTERM and SIGHUP are stops: recorded (see PendingStopSignal), and a wait or a
//   write they interrupt ends early. They are installed without restart, so a blocked read,
//   write or open returns EINTR, and standard output turns non-blocking, so that no write
//   begun after the stop can block.
// - SIGWINCH and SIGCONT ask for a repaint; SIGTSTP (Ctrl-Z) hands the terminal back while the
//   process is stopped.
// - Every other signal whose default action ends the process hands the terminal back and then
//   ends it by that signal's previous action (with a core dump where it makes one).
// A signal the process was started with ignored stays ignored. SIGPIPE and SIGXFSZ are left
// to the process-wide policy.
void InstallSignalHandlers();

// 0, or the number of the first stop signal (SIGINT, SIGTERM, SIGHUP) received.
int PendingStopSignal();

// A repaint was asked for (resize, continue); Take clears the request.
bool RepaintPending();
bool TakeRepaint();
// The process went on after a stop (Ctrl-Z); Take clears it.
bool TakeContinued();

// A descriptor that becomes readable when a handler has run: poll it beside the one waited on,
// so that a signal that came just before the poll still ends it. Drain it after a wake.
int WakeDescriptor();
void DrainWake();

// What a handler writes to standard output to hand the terminal back in an emergency (a
// fatal signal, Ctrl-Z): attributes reset and the cursor shown. Empty: nothing to hand back.
void SetHandBackText(std::string_view text);
// Around the write of a frame: a hand-back that interrupts it cancels the half-sent sequence.
void SetFrameInFlight(bool in_flight);
// The terminal mode a handler puts back on `fd` (the keyboard's terminal), or none.
void PublishSavedMode(int fd, const termios& mode);
void WithdrawSavedMode();

// Puts standard output's file status flags back as they were before a stop made it
// non-blocking.
void RestoreOutputFlags();

// The first byte of a hand-back that follows a frame cut short: CAN ends any escape sequence
// the terminal was in the middle of.
inline constexpr char kCancelSequence = '\x18';

}  // namespace quentix::console
