// The console state the cell path takes for a run and gives back, over a fake console: the
// colour table set and put back without moving or growing the window, however the console
// reads the window passed with it.
#include "console/windows_console_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>

#include "tests/windows/fake_console.h"

namespace quentix::console {
namespace {

bool SameRect(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

TEST(WindowsConsoleStateTest, TheColourTableIsSetAndPutBackTheWindowOnlyEverMadeSmallerAgain) {
  struct Case {
    const char* name;
    WindowReading reading;
    bool window_kept;     // the window as it was after each set
    int corrections;      // windows set back, both sets together
  };
  const Case kCases[] = {
      {"one past, as documented", WindowReading::kOnePast, true, 0},
      {"the last cell, past the edge refused", WindowReading::kLastCellWithinEdge, true, 0},
      {"the last cell, the wider window taken", WindowReading::kLastCell, true, 2},
      {"smaller whatever is passed: not grown back", WindowReading::kShrinking, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeConsole console(Sequences::kPrinted, c.reading);
    const SMALL_RECT window = console.window;
    const std::array<COLORREF, 16> colours = console.colours;
    WindowsConsoleState state(console.output, console.input, console);
    state.TakeForRun();
    EXPECT_EQ(console.colours, VgaColourTable());
    EXPECT_EQ(SameRect(console.window, window), c.window_kept);
    EXPECT_FALSE(console.cursor.bVisible);
    state.Restore();
    EXPECT_EQ(console.colours, colours);
    EXPECT_EQ(SameRect(console.window, window), c.window_kept);
    EXPECT_EQ(console.window_sets, c.corrections);
    EXPECT_TRUE(console.cursor.bVisible);
    EXPECT_EQ(console.attribute, 0x1E);
  }
}

}  // namespace
}  // namespace quentix::console
