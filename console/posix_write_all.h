#pragma once

#include <chrono>
#include <string_view>

namespace quentix::console {

// Writes to a descriptor that may be shared with the shell (standard output) or the program's
// own. None of them changes a descriptor's flags or blocks outside the one wait: a pipe or a
// terminal is written in pieces it takes without blocking, each once it polls writable.

// Writes the bytes, going on after interruptions and partial writes and waiting while the
// descriptor is full, until all are written (true) or a stop signal ends a wait (false; `bytes`
// keeps what is left). Any other error drops the rest and answers true: what the screen shows
// is never a failure of the run.
bool WriteUntilStopped(int fd, std::string_view& bytes);
// The same, telling a refusal: `refused` becomes the error number of a write that failed, and
// `bytes` keeps what it left unwritten; `refused` stays 0 otherwise.
bool WriteUntilStopped(int fd, std::string_view& bytes, int& refused);

// WriteUntilStopped that ends with files::StopRequest when a stop leaves bytes unwritten:
// once a stop has come, only what the descriptor takes at once still goes.
void WriteAllOrStop(int fd, std::string_view bytes);

// The way out after a stop: writes what the descriptor takes within `patience`, stops or not,
// then gives up. True when every byte went out.
bool WriteWithin(int fd, std::string_view bytes, std::chrono::milliseconds patience);

}  // namespace quentix::console
