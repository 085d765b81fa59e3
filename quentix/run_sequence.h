#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "files/channel_table.h"
#include "files/file_system.h"
#include "files/text.h"
#include "quentix/run_screens.h"

namespace quentix {

// The exit status of a run that a stop signal ended is this plus the signal's number.
inline constexpr int kStopSignalStatusBase = 128;

// How a run ended: its exit status and what it has to say on standard error.
struct RunOutcome {
  int status = 0;
  // Lines without their line ends: a failure's line and perhaps a hint; two failures' lines
  // when a second came while the failure screen was active; warnings after a completed run
  // that found no call or line feeds inside lines. None after any other completed run.
  std::vector<std::string> report;
  // A failure's lines could not be made for want of memory.
  bool report_lost = false;
};

// The whole run, from the first clear of the screen to the last: takes the configuration
// file's path from the arguments after the program's name, reads the configuration file,
// opens the caller log and the bill file, scans the log to its end and closes every channel.
// It is the program's one failure trap: a failure, and a std::bad_alloc as "Out of string
// space", shows the failure screen and closes the files; one that comes while the failure
// screen is active, or before the trap is armed, gets a plain report instead. The status is 0
// after a normal run, the code of the failure shown or reported last after a failure, 128
// plus the signal's number when pending_stop_signal gave one between two scan steps or a
// files::StopRequest ended a wait (then with the files closed; the request never escapes).
// `file_system` is the one under `channels`; a report asks it for the current directory.
RunOutcome RunSequence(std::span<const char* const> arguments, files::FileSystem& file_system,
                       files::ChannelTable& channels, RunScreens& screens,
                       const std::function<int()>& pending_stop_signal);

// The same run on a command tail formed already, for a caller that wants the status alone.
int RunSequence(const Text& command_tail, files::ChannelTable& channels, RunScreens& screens,
                const std::function<int()>& pending_stop_signal);

}  // namespace quentix
