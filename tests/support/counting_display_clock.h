#pragma once

#include <cstdint>

#include "window/display_clock.h"

namespace quentix::testing {

// A display clock that never waits: it only counts the retrace ticks it was asked for.
class CountingDisplayClock : public window::DisplayClock {
 public:
  void WaitTicks(std::uint32_t count) override { ticks += count; }

  std::uint64_t ticks = 0;
};

}  // namespace quentix::testing
