#pragma once

#include <chrono>

namespace quentix::window {

// Sleeps the calling thread for the duration (the host's monotonic clock) in the host's one
// wait: a stop signal ends the sleep at once with a files::StopRequest; other interruptions
// resume it.
void SleepFor(std::chrono::nanoseconds duration);

}  // namespace quentix::window
