#pragma once

#include <chrono>

namespace quentix::window {

// Sleeps the calling thread for the duration (the host's monotonic clock; interruptions resume).
void SleepFor(std::chrono::nanoseconds duration);

}  // namespace quentix::window
