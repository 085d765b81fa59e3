#pragma once

#include <windows.h>

#include "files/stop_policy.h"

namespace quentix::files {

// The stop policy of a Windows console program (InstallStopPolicy and PendingStop, declared in
// stop_policy.h; PendingStop answers 2, the number the run's exit status is made from): Ctrl-C, Ctrl-Break and the console's close,
// logoff and shutdown events are recorded (SetConsoleCtrlHandler) and the run ends between two
// scan steps, or in the call that was waiting, with its files closed with whole records.
//
// The handler runs on a thread the system starts for it. It records the stop, sets the stop
// event and cancels the main thread's waiting read or write (CancelSynchronousIo), again and
// again until the main sequence says its files are closed (a call that began just after a
// cancel is cancelled by the next). It then returns: for the close, logoff and shutdown events
// returning ends the process, so it must not return before the files are closed. Should the
// main sequence not get there within a few seconds (a call nothing cancels), the handler hands
// the event on to the system's own handler, which ends the process.
// InstallStopPolicy is called once, on the main thread, before the run.
// Signalled from the stop on: a wait of the main sequence waits on it beside its own object.
HANDLE StopEvent();
// Called by the main sequence once the run's files are closed: a waiting handler returns.
void MarkFilesClosed();
// The exit status of a process that a stop ended, as Windows gives one that Ctrl-C ends.
inline constexpr int kStoppedExitStatus = static_cast<int>(0xC000013AU);

}  // namespace quentix::files
