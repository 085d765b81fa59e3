#pragma once

#include <chrono>
#include <string_view>

namespace quentix::console {

// Writes the bytes to the descriptor, going on after interruptions and partial writes and
// waiting while it is full, until all are written (true) or a stop signal comes (false; `bytes`
// keeps what is left). Any other error drops the rest and answers true: what the screen shows
// is never a failure of the run.
bool WriteUntilStopped(int fd, std::string_view& bytes);

// WriteUntilStopped that, once a stop has come, writes only what the descriptor takes at once,
// and ends with files::StopRequest when that is not all.
void WriteAllOrStop(int fd, std::string_view bytes);

// The way out after a stop: writes what the descriptor takes within `patience`, then gives up.
// True when every byte went out.
bool WriteWithin(int fd, std::string_view bytes, std::chrono::milliseconds patience);

}  // namespace quentix::console
