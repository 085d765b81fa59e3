// The frame sleep of a POSIX host in the one wait: a stop ends a pause of window frames at once.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

#include "console/console.h"
#include "console/text_screen.h"
#include "files/posix_signal_policy.h"
#include "files/stop_request.h"
#include "tests/support/fake_console_output.h"
#include "window/paced_display_clock.h"

namespace quentix::window {
namespace {

// With the host's own sleep: a stop pending when the windows are being drawn ends the drawing
// at the next frame, not when the pause is over.
TEST(PacedDisplayClockStopTest, AStopEndsASecondOfFramesAtOnce) {
  files::InstallStopPolicy();
  files::ForgetStopSignal();
  console::TextScreen screen;
  testing::FakeConsoleOutput output;
  console::Console console{screen, output};
  PacedDisplayClock clock(console);
  raise(SIGTERM);
  const auto start = std::chrono::steady_clock::now();
  int signal = 0;
  try {
    clock.WaitTicks(60 * 521);
  } catch (const files::StopRequest& stop) {
    signal = stop.signal;
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  files::ForgetStopSignal();
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_LT(waited, std::chrono::milliseconds(100));
  EXPECT_LE(output.presents, 1);
}

}  // namespace
}  // namespace quentix::window
