#pragma once

#include <cstdint>

namespace quentix::window {

// The display's retrace signal: each tick is the start of one retrace (about one scan line).
// The direct video routines wait on it before every synchronised cell write and in
// RetraceDelay; what a tick costs is the clock's business.
class DisplayClock {
 public:
  virtual ~DisplayClock() = default;
  // Returns after the next `count` retrace ticks; 0 returns at once.
  virtual void WaitTicks(std::uint32_t count) = 0;
};

}  // namespace quentix::window
