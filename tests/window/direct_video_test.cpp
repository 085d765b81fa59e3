/*
 * Tests direct screen output by comparing whole screens: the tables restore a dotted screen before
 * each case, make one call and list the cells that differ, so a stray write fails as surely as a
 * missing one. They cover attribute composition, wrapping past column 80, counts held in 8 bits
 * and cells that fall off the page. Waiting is observed through the clock given to DirectVideo:
 * one clock totals the ticks, another records how far the screen had changed at each wait.
 */
#include "window/direct_video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/counting_display_clock.h"

namespace quentix::window {
namespace {

using console::Cell;
using console::TextScreen;
using testing::CountingDisplayClock;

// One cell that differs from the screen before the call.
struct Placed {
  int row;
  int col;
  // Held as int, so a failure message prints a number such as 176 and not a raw character.
  int ch;
  int attr;
  friend bool operator==(const Placed&, const Placed&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "(" << p.row << "," << p.col << ") ch " << p.ch << " attr " << p.attr;
  }
};

// Scans row by row from (1,1), so expected lists must be in that order. A cell rewritten with its
// old value does not show, which is why the cases use attributes other than 07h.
std::vector<Placed> Changes(const TextScreen& before, const TextScreen& after) {
  std::vector<Placed> changed;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      const Cell& a = after.At(row, col);
      if (!(a == before.At(row, col))) changed.push_back({row, col, a.ch, a.attr});
    }
  }
  return changed;
}

// A screen of '.' in attribute 07h, so that character and attribute changes both show.
TextScreen DottedScreen() {
  TextScreen screen;
  for (std::size_t i = 0; i < console::kCellCount; ++i) screen.AtIndex(i) = Cell{'.', 0x07};
  return screen;
}

// GoogleTest builds a new fixture for each test, but the cases inside one test share it and must
// reset the screen or the ticks themselves. The member order matters: before copies the screen
// once it is dotted, and video is built last, from a screen and clock that already exist.
class DirectVideoTest : public ::testing::Test {
 protected:
  void Print(Text text, std::int16_t row, std::int16_t col, std::int16_t attr,
             std::int16_t page = 0, std::int16_t fast_write = 1) {
    video.DirectPrint(text, row, col, attr, page, fast_write);
  }
  void Paint(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
             std::int16_t attr, std::int16_t page = 0, std::int16_t fast_write = 1) {
    video.PaintBox(top, left, bottom, right, attr, page, fast_write);
  }

  TextScreen screen = DottedScreen();
  const TextScreen before = screen;
  CountingDisplayClock clock;
  DirectVideo video{screen, clock};
};

TEST_F(DirectVideoTest, ComposeAttributeKeepsFourBackgroundBitsAndBlinkFromForegroundBit4) {
  struct Case {
    std::int16_t fore, back, expected;
  };
  // Worked through for 20 on 1: 20 is 14h, whose low four bits give 4 and whose bit 4 gives 80h;
  // background 1 gives 10h, together 94h.
  const Case cases[] = {
      {11, 1, 0x1B}, {0, 7, 0x70}, {8, 0, 0x08},  {20, 1, 0x94},
      {7, 9, 0x97},  {31, 0, 0x8F},
      // Only the low 8 bits of each input count, and foreground bits 5-7 are ignored.
      {0xE7, 0x123, 0x37},
      // A bright background and blinking both set bit 7, nothing spills into the high byte.
      {20, 9, 0x94}, {-1, -1, 0xFF},
  };
  for (const Case& c : cases) {
    std::int16_t fore = c.fore;
    std::int16_t back = c.back;
    // Starting from -1 shows that the whole word is set: the last case must give 00FFh, not the
    // FFFFh already there.
    std::int16_t attribute = -1;
    video.ComposeAttribute(fore, back, attribute);
    EXPECT_EQ(attribute, c.expected) << "fore " << c.fore << " back " << c.back;
    // The inputs are passed as local copies so that the test can see that the call leaves them
    // alone.
    EXPECT_EQ(fore, c.fore);
    EXPECT_EQ(back, c.back);
  }
  EXPECT_EQ(screen, before);
}

TEST_F(DirectVideoTest, DirectPrintWritesEachByteAsAGlyphAndWrapsLinearly) {
  struct Case {
    std::string name;
    Text text;
    std::int16_t row, col, attr;
    std::vector<Placed> expected;
  };
  const std::vector<Case> cases = {
      {"empty text", "", 5, 5, 0x1F, {}},
      {"one row", "Hi", 2, 10, 0x1F, {{2, 10, 'H', 0x1F}, {2, 11, 'i', 0x1F}}},
      {"wrap from row 3 column 78",
       "ABCDE",
       3,
       78,
       0x4E,
       {{3, 78, 'A', 0x4E}, {3, 79, 'B', 0x4E}, {3, 80, 'C', 0x4E}, {4, 1, 'D', 0x4E},
        {4, 2, 'E', 0x4E}}},
      {"control codes stored, attribute low byte",
       Text{'\x07', '\x0A', '\x0D', '\xB0'},
       1,
       1,
       0x7F1E,
       {{1, 1, 7, 0x1E}, {1, 2, 10, 0x1E}, {1, 3, 13, 0x1E}, {1, 4, 176, 0x1E}}},
  };
  for (const Case& c : cases) {
    // Without this reset, cells written by the previous case would be reported as changes of this
    // one.
    screen = before;
    Print(c.text, c.row, c.col, c.attr);
    EXPECT_EQ(Changes(before, screen), c.expected) << c.name;
  }
}

TEST_F(DirectVideoTest, PaintBoxSetsAttributesAndKeepsCharacters) {
  struct Case {
    std::string name;
    std::int16_t top, left, bottom, right, attr;
    std::vector<Placed> expected;
  };
  // The number of rows is bottom - top + 1 and the number of columns right - left + 1, both cut to
  // 8 bits. Columns 5 to 261 make 257, which leaves 1, and rows 10 to 9 make 0, so nothing is
  // painted.
  const std::vector<Case> cases = {
      {"rows 2-4, columns 10-12",
       2, 10, 4, 12, 8,
       {{2, 10, '.', 8}, {2, 11, '.', 8}, {2, 12, '.', 8},
        {3, 10, '.', 8}, {3, 11, '.', 8}, {3, 12, '.', 8},
        {4, 10, '.', 8}, {4, 11, '.', 8}, {4, 12, '.', 8}}},
      {"attribute low byte", 1, 1, 1, 1, 0x7F4F, {{1, 1, '.', 0x4F}}},
      {"columns past 80 continue on the next row",
       5, 79, 5, 82, 0x30,
       {{5, 79, '.', 0x30}, {5, 80, '.', 0x30}, {6, 1, '.', 0x30}, {6, 2, '.', 0x30}}},
      // Counts are held in 8 bits: 257 rows or columns paint as one.
      {"257 rows paint one row", 1, 1, 257, 2, 0x20, {{1, 1, '.', 0x20}, {1, 2, '.', 0x20}}},
      {"257 columns paint one column", 3, 5, 4, 261, 0x20, {{3, 5, '.', 0x20}, {4, 5, '.', 0x20}}},
      {"bottom one above top paints nothing", 10, 10, 9, 12, 0x20, {}},
  };
  for (const Case& c : cases) {
    screen = before;
    Paint(c.top, c.left, c.bottom, c.right, c.attr);
    EXPECT_EQ(Changes(before, screen), c.expected) << c.name;
  }
}

TEST_F(DirectVideoTest, CellsOffPageZeroAreDropped) {
  struct Case {
    std::string name;
    bool paint;  // PaintBox, else DirectPrint of `text` at (top, left)
    Text text;
    // For DirectPrint, top and left are the start position, and bottom and right are unused zeros.
    std::int16_t top, left, bottom, right, page;
    std::vector<Placed> expected;
  };
  // Positions run on linearly, 80 to a row, so row 0 column 79 lies two cells before (1,1): X and
  // Y are dropped and Z lands on the first cell. Painting from row 24 to 22 counts -1 rows, which
  // is 255 in 8 bits, and only rows 24 and 25 are on the page.
  const std::vector<Case> cases = {
      {"print past row 25", false, "ABCD", 25, 79, 0, 0, 0, {{25, 79, 'A', 0x2A}, {25, 80, 'B', 0x2A}}},
      {"print at row 26", false, "AB", 26, 1, 0, 0, 0, {}},
      {"print before the first cell", false, "XYZ", 0, 79, 0, 0, 0, {{1, 1, 'Z', 0x2A}}},
      {"print on page 1", false, "AB", 1, 1, 0, 0, 1, {}},
      {"print on page -1", false, "AB", 25, 79, 0, 0, -1, {}},
      {"paint past row 25", true, "", 24, 80, 26, 80, 0, {{24, 80, '.', 0x2A}, {25, 80, '.', 0x2A}}},
      {"paint on page 1", true, "", 1, 1, 2, 2, 1, {}},
      {"paint rows above the screen", true, "", -3, 1, 1, 1, 0, {{1, 1, '.', 0x2A}}},
      // bottom two above top is a count of 255 rows, nearly all of them off the page.
      {"paint 255 rows from row 24", true, "", 24, 3, 22, 3, 0, {{24, 3, '.', 0x2A}, {25, 3, '.', 0x2A}}},
  };
  for (const Case& c : cases) {
    screen = before;
    if (c.paint) {
      Paint(c.top, c.left, c.bottom, c.right, 0x2A, c.page);
    } else {
      Print(c.text, c.top, c.left, 0x2A, c.page);
    }
    EXPECT_EQ(Changes(before, screen), c.expected) << c.name;
  }
}

TEST_F(DirectVideoTest, FastWriteDecidesTheTicksWaitedPerCell) {
  struct Case {
    std::int16_t fast_write;
    std::uint64_t print_ticks;  // "ABCDE"
    std::uint64_t paint_ticks;  // 3 x 3 cells
  };
  // DirectPrint tests all 16 bits of the flag, PaintBox only the low 8.
  const Case cases[] = {{0, 5, 9}, {256, 0, 9}, {1, 0, 0}, {-1, 0, 0}, {0x100 | 0x01, 0, 0}};
  for (const Case& c : cases) {
    clock.ticks = 0;
    Print("ABCDE", 10, 10, 0x1F, 0, c.fast_write);
    EXPECT_EQ(clock.ticks, c.print_ticks) << "DirectPrint, FastWrite " << c.fast_write;
    clock.ticks = 0;
    Paint(2, 2, 4, 4, 0x1F, 0, c.fast_write);
    EXPECT_EQ(clock.ticks, c.paint_ticks) << "PaintBox, FastWrite " << c.fast_write;
  }
  // The wait belongs to the write, wherever the cell lands; an empty text waits for nothing.
  clock.ticks = 0;
  Print("AB", 1, 1, 0x1F, 1, 0);
  Paint(1, 1, 1, 3, 0x1F, 1, 0);
  // Two printed and three painted cells, all on page 1 and so never shown, still cost one tick
  // each.
  EXPECT_EQ(clock.ticks, 5u);
  clock.ticks = 0;
  Print("", 1, 1, 0x1F, 0, 0);
  EXPECT_EQ(clock.ticks, 0u);
}

// Records how many cells differ from the screen before at every tick.
class WriteOrderClock : public DisplayClock {
 public:
  WriteOrderClock(const TextScreen& screen, const TextScreen& before)
      : screen_(screen), before_(before) {}
  void WaitTicks(std::uint32_t) override {
    // Adds one entry per call and ignores the count asked for, since only the moment of the wait
    // matters here.
    written_at_tick.push_back(Changes(before_, screen_).size());
  }
  std::vector<std::size_t> written_at_tick;

 private:
  const TextScreen& screen_;
  const TextScreen& before_;
};

TEST_F(DirectVideoTest, EachSynchronisedCellIsWrittenAfterItsTick) {
  WriteOrderClock order(screen, before);
  DirectVideo waiting(screen, order);
  Text text = "ABC";
  std::int16_t row = 1, col = 1, attr = 0x1F, page = 0, fast = 0;
  waiting.DirectPrint(text, row, col, attr, page, fast);
  std::int16_t top = 2, left = 1, bottom = 2, right = 2;
  waiting.PaintBox(top, left, bottom, right, attr, page, fast);
  // Three cells are printed on row 1 and two painted on row 2, so the changes never overlap and
  // the count grows by one per write. Each wait sees only the earlier cells; writing before
  // waiting would give 1 to 5 instead.
  EXPECT_EQ(order.written_at_tick, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST_F(DirectVideoTest, RetraceDelayWaitsExactlyItsTicks) {
  // 100000 does not fit in 16 bits, so a count cut to that width would show as 34464. The counting
  // clock returns at once, so the large value costs no real time.
  for (std::uint32_t n : {0u, 1u, 3u, 100000u}) {
    clock.ticks = 0;
    std::uint32_t ticks = n;
    video.RetraceDelay(ticks);
    EXPECT_EQ(clock.ticks, n);
    EXPECT_EQ(ticks, n);
  }
  EXPECT_EQ(screen, before);
}

}  // namespace
}  // namespace quentix::window
