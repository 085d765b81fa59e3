#include "window/paced_display_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/text_screen.h"
#include "tests/support/fake_console_output.h"
#include "window/direct_video.h"

namespace quentix::window {
namespace {

using std::chrono::nanoseconds;

class PacedDisplayClockTest : public ::testing::Test {
 protected:
  struct Sleep {
    nanoseconds duration;
    int presents_before;  // how many times the screen had been presented when it began
    console::TextScreen presented;
  };

  console::TextScreen screen;
  testing::FakeConsoleOutput output;
  console::Console console{screen, output};
  std::vector<Sleep> sleeps;
  PacedDisplayClock clock{console, [this](nanoseconds d) {
                            sleeps.push_back({d, output.presents, output.presented});
                          }};
};

TEST_F(PacedDisplayClockTest, TicksAreAddedUpAndPaidInFrames) {
  // 520 ticks of 32 microseconds are short of a 1/60 s frame; the 521st completes it.
  clock.WaitTicks(520);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(output.presents, 0);
  clock.WaitTicks(1);
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0].duration, PacedDisplayClock::kFrame);
  EXPECT_EQ(sleeps[0].presents_before, 1);

  // What is short of a frame carries over: 5730 ticks in all, one at a time, make 11 frames
  // (5729 would not).
  for (int i = 0; i < 5209; ++i) clock.WaitTicks(1);
  EXPECT_EQ(sleeps.size(), 11u);
  for (const Sleep& s : sleeps) EXPECT_EQ(s.duration, PacedDisplayClock::kFrame);
  EXPECT_EQ(output.presents, 11);

  // A long pause is paid frame by frame, each frame presented first; 0 costs nothing.
  sleeps.clear();
  clock.WaitTicks(0);
  EXPECT_TRUE(sleeps.empty());
  clock.WaitTicks(60 * 521);
  ASSERT_EQ(sleeps.size(), 60u);
  for (std::size_t i = 0; i < sleeps.size(); ++i) {
    EXPECT_EQ(sleeps[i].presents_before, 12 + static_cast<int>(i));
  }
}

TEST_F(PacedDisplayClockTest, EachFramePresentsTheScreenAsDrawnSoFar) {
  DirectVideo video(screen, clock);
  // 600 synchronised cell writes: one frame falls due after the 521st cell.
  Text text(600, 'W');
  std::int16_t row = 1, col = 1, attr = 0x1F, page = 0, fast_write = 0;
  video.DirectPrint(text, row, col, attr, page, fast_write);
  ASSERT_EQ(sleeps.size(), 1u);
  int written = 0;
  for (const console::Cell& cell : sleeps[0].presented.cells()) written += cell.ch == 'W';
  EXPECT_EQ(written, 520);
}

}  // namespace
}  // namespace quentix::window
