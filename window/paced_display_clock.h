#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "console/console.h"
#include "window/display_clock.h"
#include "window/frame_sleep.h"

namespace quentix::window {

// The display clock of a host without video hardware: a retrace tick costs one VGA scan line,
// 32 microseconds, of real time. Ticks are not slept one by one: their cost is added up and paid
// in sleeps of one frame (1/60 s), each preceded by presenting the console's screen, so that a
// window drawn cell by cell or grown in steps is seen at the speed the hardware would show it.
// A cost short of a frame is carried to the next wait. A stop signal during a sleep ends the
// drawing there: the sleep raises files::StopRequest, and nothing more is presented.
class PacedDisplayClock : public DisplayClock {
 public:
  static constexpr std::chrono::nanoseconds kTick{32'000};
  static constexpr std::chrono::nanoseconds kFrame{16'666'667};

  using Sleeper = std::function<void(std::chrono::nanoseconds)>;

  explicit PacedDisplayClock(console::Console& console, Sleeper sleep = SleepFor);

  void WaitTicks(std::uint32_t count) override;

 private:
  console::Console& console_;
  Sleeper sleep_;
  std::chrono::nanoseconds owed_{0};
};

}  // namespace quentix::window
