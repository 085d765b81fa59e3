#pragma once

namespace quentix::files {

// The process's stop policy, set once before anything of the run is built: Ctrl-C and the
// host's other requests to end a program are recorded, and the run ends between two scan steps
// or in the call that was waiting, with its files closed with whole records. Each host gives it
// in its own file (posix_signal_policy.cpp, windows_stop_policy.cpp).
void InstallStopPolicy();

// 0, or the number of the first stop that came (a signal's number; Ctrl-C on Windows is 2).
// A look at a flag: cheap enough for every block read.
int PendingStop();

}  // namespace quentix::files
