#pragma once

#include <string_view>

namespace quentix::console {

// Writes all the bytes to the descriptor, going on after interruptions and partial writes and
// waiting while a non-blocking descriptor is full. Gives up silently on any other error: what
// the screen shows is never a failure of the run.
void WriteAll(int fd, std::string_view bytes);

}  // namespace quentix::console
