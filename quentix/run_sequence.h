#pragma once

#include <functional>

#include "files/channel_table.h"
#include "files/text.h"
#include "quentix/run_screens.h"

namespace quentix {

// The exit status of a run that a stop signal ended is this plus the signal's number.
inline constexpr int kStopSignalStatusBase = 128;

// The whole run, from the first clear of the screen to the last: reads the configuration file
// named by the command tail, opens the caller log and the bill file, scans the log to its end and
// closes every channel. It is the program's one failure trap: a failure shows the failure screen
// and closes the files; one that comes while the failure screen is active, or before the trap is
// armed, gets a plain report instead. Returns the exit status: 0 after a normal run, the code of
// the failure shown or reported last after a failure, 128 plus the signal's number when
// pending_stop_signal gave one between two scan steps.
int RunSequence(const Text& command_tail, files::ChannelTable& channels, RunScreens& screens,
                const std::function<int()>& pending_stop_signal);

}  // namespace quentix
