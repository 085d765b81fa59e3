#pragma once

#include <cstdint>

namespace quentix::window {

// The display's retrace signal: each tick is the start of one retrace.
// PROVISIONAL interface, to be completed by the window module's implementation.
class DisplayClock {
 public:
  virtual ~DisplayClock() = default;
  // Returns after the next `count` retrace ticks.
  virtual void WaitTicks(std::uint32_t count) = 0;
};

}  // namespace quentix::window
