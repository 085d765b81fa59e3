#pragma once

namespace quentix::console {

// The stop request of a Windows console program: Ctrl-C, Ctrl-Break and the console's close,
// logoff and shutdown events are recorded (SetConsoleCtrlHandler) and the run ends between two
// scan steps with its files closed with whole records.
void InstallStopHandler();
// 0, or the number the run's exit status is made from after a stop (that of SIGINT, 2).
int PendingStopEvent();
// The exit status of a process that a stop ended, as Windows gives one that Ctrl-C ends.
inline constexpr int kStoppedExitStatus = static_cast<int>(0xC000013AU);

}  // namespace quentix::console
