/*
 * Adds up the cost of retrace ticks and pays it in whole frames, presenting the screen before each
 * sleep.
 */
#include "window/paced_display_clock.h"

#include <utility>

namespace quentix::window {

PacedDisplayClock::PacedDisplayClock(console::Console& console, Sleeper sleep)
    : console_(console), sleep_(std::move(sleep)) {}

void PacedDisplayClock::WaitTicks(std::uint32_t count) {
  owed_ += kTick * count;
  // From nothing owed, 521 ticks cost 16,672,000 ns: one frame is slept and 5,333 ns carry over.
  while (owed_ >= kFrame) {
    console_.Present();
    sleep_(kFrame);
    owed_ -= kFrame;
  }
}

}  // namespace quentix::window
