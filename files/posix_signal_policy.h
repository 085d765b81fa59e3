#pragma once

#include <signal.h>

#include <cstdint>

#include "files/stop_policy.h"

namespace quentix::files {

// The process's signal policy, the one place that sets a signal disposition. Installed once
// (InstallStopPolicy, stop_policy.h); PendingStop answers the first stop signal received.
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

// Takes back a stop: PendingStop answers 0 again. For a process that goes on after a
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
// How many times the process went on after a stop, for a caller that stops it itself.
int ContinuedCount();
// The signals whose handlers ask for a repaint.
const sigset_t& RepaintSignals();

// What a handler of an ending signal, and of Ctrl-Z while the process is stopped, calls to
// hand the terminal back (the console's, which knows how); it must be async-signal-safe. None:
// nothing to hand back.
using HandBackHook = void (*)();
void SetHandBackHook(HandBackHook hook);

// The bill's descriptor and its length up to the last whole record that reached it, after
// each write-out: a handler of a signal that ends the process cuts the file back to it before
// the signal takes its course, so the bill never ends in a torn record. Withdrawn when the
// file is closed (only the descriptor published is).
void PublishWholeRecords(int fd, std::uint64_t length);
void WithdrawWholeRecords(int fd);

}  // namespace quentix::files
