/*
 * Draws windows onto an in-memory text screen and compares the cells, the clock ticks and the
 * arguments afterwards with worked-out values. A test fills a WindowArgs and hands it to Draw,
 * which runs DrawWindow over a StepRecorder and a console that share one TextScreen. The recorder
 * notes each pause and passes it on to the counting clock, so growth steps and time cost can be
 * checked separately. DrawWindow writes into its arguments, and the screen, clock and recorder
 * outlive a case, so the loops take fresh arguments and reset what they measure.
 */
#include "window/draw_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_screen.h"
#include "tests/support/counting_display_clock.h"
#include "tests/support/fake_console_output.h"
#include "tests/window/screen_picture.h"

namespace quentix::window {
namespace {

using console::TextScreen;
using testing::AttributePicture;
using testing::CharacterPicture;
using testing::CountingDisplayClock;
using testing::FakeConsoleOutput;
using testing::FillScreen;

// The thirteen arguments of one call, as a caller keeps them in its variables.
struct WindowArgs {
  // The rectangle is the interior, counted from 1, and the frame lies one cell outside it: rows
  // 5-6 and columns 10-21 make a window on rows 4-7 and columns 9-22, 14 x 4 cells.
  std::int16_t row1 = 5, col1 = 10, row2 = 6, col2 = 21;
  std::int16_t frame = 1, fore = 15, back = 1;
  // 0 turns growing and the shadow off, but the title needs -1 for "no colour of its own", since 0
  // is a colour it can have (black).
  std::int16_t explode = 0, shadow = 0, title_color = -1;
  Text title;
  // With fast_write 1 and no shadow or pause the clock stays at 0; tests that count cell writes
  // set it to 0, which costs one tick a cell.
  std::int16_t page = 0, fast_write = 1;
};

// An interior rectangle; the rectangle of a step as found on the screen.
struct Interior {
  int top, left, bottom, right;
  friend bool operator==(const Interior&, const Interior&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Interior& r) {
    return out << "rows " << r.top << "-" << r.bottom << " cols " << r.left << "-" << r.right;
  }
};

// Finds the interior of the single-lined window on the screen by its two corners, which the
// growing window leaves exactly once each.
Interior FindSingleFrame(const TextScreen& screen) {
  // Stays all zeros when the screen holds neither corner, as with any frame but style 1. Tests
  // that compare steps therefore keep the default frame.
  Interior found{0, 0, 0, 0};
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      // The corners lie diagonally outside the interior: a top-left corner at row 6, column 38
      // gives top 7 and left 39. The last match wins, so a corner left over from an earlier step
      // could spoil the result.
      if (screen.At(row, col).ch == 218) found.top = row + 1, found.left = col + 1;
      if (screen.At(row, col).ch == 217) found.bottom = row - 1, found.right = col - 1;
    }
  }
  return found;
}

// Direct video that notes every pause and the window on the screen when it is asked for.
class StepRecorder : public DirectVideo {
 public:
  StepRecorder(TextScreen& screen, DisplayClock& clock) : DirectVideo(screen, clock), screen_(screen) {}
  // Reached once per growth step, when that step's frame is already on the screen, which is why
  // the corner search finds the step just drawn. A window drawn at once never comes here.
  void RetraceDelay(std::uint32_t& ticks) override {
    pauses.push_back(ticks);
    steps.push_back(FindSingleFrame(screen_));
    // The base call is what charges the pause to the clock; without it the pauses would be noted
    // but the tick totals would stay 0.
    DirectVideo::RetraceDelay(ticks);
  }
  std::vector<std::uint32_t> pauses;
  std::vector<Interior> steps;

 private:
  TextScreen& screen_;
};

class DrawWindowTest : public ::testing::Test {
 protected:
  DrawWindowTest() { FillScreen(screen, '.', 0x07); }

  // Takes the arguments by reference because DrawWindow clears or corrects some of them. A
  // WindowArgs drawn once has lost its title, explode and shadow and cannot simply be drawn again.
  void Draw(WindowArgs& a) {
    DrawWindow(video, console, a.row1, a.col1, a.row2, a.col2, a.frame, a.fore, a.back, a.explode,
               a.shadow, a.title_color, a.title, a.page, a.fast_write);
  }

  // The console and the recorder hold references to the members above them, so the screen, output
  // and clock must be declared first.
  TextScreen screen;
  FakeConsoleOutput output;
  console::Console console{screen, output};
  CountingDisplayClock clock;
  StepRecorder video{screen, clock};
};

TEST_F(DrawWindowTest, DrawsFrameTitleAndBlankInteriorInTheWindowColours) {
  WindowArgs a;
  a.title = "Node info";  // 9 characters in a 12-column interior
  Draw(a);
  // The block reaches one cell beyond the window on each side, so a write outside the frame shows
  // as a missing dot.
  EXPECT_EQ(CharacterPicture(screen, 3, 8, 8, 23), R"(
................
.┌[Node info]─┐.
.│            │.
.│            │.
.└────────────┘.
................
)");
  // Back 1 and fore 15 combine as 1 * 16 + 15 = 0x1F; the title carries it too, as title_color is
  // -1.
  EXPECT_EQ(AttributePicture(screen, 4, 8, 4, 23),
            "\n07 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 07\n");
  EXPECT_EQ(AttributePicture(screen, 7, 8, 7, 23),
            "\n07 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 07\n");
}

TEST_F(DrawWindowTest, FrameStylesAndABadFrameDrawnAsStyleZero) {
  struct Case {
    std::int16_t frame;
    std::string picture;
    std::int16_t frame_after;
  };
  const Case cases[] = {
      {0, "\n    \n    \n    \n", 0},
      {1, "\n┌──┐\n│  │\n└──┘\n", 1},
      {2, "\n╔══╗\n║  ║\n╚══╝\n", 2},
      {3, "\n╓──╖\n║  ║\n╙──╜\n", 3},
      {4, "\n╒══╕\n│  │\n╘══╛\n", 4},
      {5, "\n    \n    \n    \n", 0},
      {-1, "\n    \n    \n    \n", 0},
  };
  for (const Case& c : cases) {
    FillScreen(screen, '.', 0x07);
    WindowArgs a;
    // The smallest place a frame fits at the screen's corner: interior row 2, columns 2-3, puts
    // the frame on rows 1-3 and columns 1-4.
    a.row1 = a.row2 = 2;
    a.col1 = 2, a.col2 = 3;
    a.frame = c.frame;
    a.fore = 14, a.back = 4;
    Draw(a);
    EXPECT_EQ(CharacterPicture(screen, 1, 1, 3, 4), c.picture) << "Frame " << c.frame;
    // Style 0 still colours its blank frame: 0x4E is back 4, fore 14, the same for each style.
    EXPECT_EQ(AttributePicture(screen, 1, 1, 3, 4), "\n4E 4E 4E 4E\n4E 4E 4E 4E\n4E 4E 4E 4E\n")
        << "Frame " << c.frame;
    // A style outside 0-4 comes back to the caller as 0, not just drawn that way.
    EXPECT_EQ(a.frame, c.frame_after);
    EXPECT_EQ(CharacterPicture(screen, 4, 1, 4, 5), "\n.....\n");
  }
}

// A title of n characters takes n + 2 cells with its brackets and must leave one edge cell, so n
// may be at most the interior width less 3. In 12 columns 9 fits and 10 does not. An empty title
// leaves no brackets, and frame 0 still shows a title.
TEST_F(DrawWindowTest, TitleShownOnlyWhenItLeavesAnEdgeAndTheCorner) {
  struct Case {
    Text title;
    std::int16_t frame;
    std::string top_line;  // columns 9-22 of row 4, a 12-column interior
  };
  const Case cases[] = {
      {"", 1, "\n┌────────────┐\n"},
      {"Node info", 1, "\n┌[Node info]─┐\n"},   // w - 3: shown, "]" on column 20
      {"Node infos", 1, "\n┌────────────┐\n"},  // w - 2: not shown, never shortened
      {"X", 2, "\n╔[X]═════════╗\n"},
      {"Node info", 0, "\n [Node info]  \n"},
  };
  for (const Case& c : cases) {
    FillScreen(screen, '.', 0x07);
    WindowArgs a;
    a.frame = c.frame;
    a.title = c.title;
    Draw(a);
    EXPECT_EQ(CharacterPicture(screen, 4, 9, 4, 22), c.top_line) << "title \"" << c.title << "\"";
  }
}

// A small title colour is joined to the window's back colour: 12 on back 1 is 0x1C, and 20 sets
// the blink bit, giving 0x94. 79 is taken as a whole attribute, 0x4F, whatever back is. Rewriting
// the five letters of "Title" adds 5 ticks to the window's 56.
TEST_F(DrawWindowTest, TitleColourOverTheBracketsInTheFrameAttribute) {
  struct Case {
    std::int16_t title_color, fore, back;
    std::string attributes;  // columns 9-15 of row 4: corner, "[", "Title", ...
    std::uint64_t ticks;     // cell writes with FastWrite 0
  };
  // The window covers 14 x 4 cells; a coloured title is written once more over the brackets.
  const Case cases[] = {
      {-1, 1, 7, "\n71 71 71 71 71 71 71\n", 56},
      {0, 1, 7, "\n71 71 70 70 70 70 70\n", 61},
      {12, 15, 1, "\n1F 1F 1C 1C 1C 1C 1C\n", 61},
      {20, 15, 1, "\n1F 1F 94 94 94 94 94\n", 61},
      {79, 15, 1, "\n1F 1F 4F 4F 4F 4F 4F\n", 61},
      {79, 0, 2, "\n20 20 4F 4F 4F 4F 4F\n", 61},
  };
  for (const Case& c : cases) {
    FillScreen(screen, '.', 0x07);
    clock.ticks = 0;
    WindowArgs a;
    a.title = "Title";
    a.title_color = c.title_color;
    a.fore = c.fore;
    a.back = c.back;
    a.fast_write = 0;
    Draw(a);
    EXPECT_EQ(CharacterPicture(screen, 4, 9, 4, 22), "\n┌[Title]─────┐\n");
    EXPECT_EQ(AttributePicture(screen, 4, 9, 4, 15), c.attributes) << "TitleColor " << c.title_color;
    // The brackets stand on columns 10 and 16, so columns 16-17 ("]" and the edge) must match
    // columns 9-10 (the corner and "[").
    EXPECT_EQ(AttributePicture(screen, 4, 16, 4, 17), AttributePicture(screen, 4, 9, 4, 10))
        << "\"]\" keeps the frame attribute";
    EXPECT_EQ(clock.ticks, c.ticks) << "TitleColor " << c.title_color;
  }
}

// Each step widens the interior by three columns and one row on each side, held within the final
// rectangle. Columns 19-65 have centre 42: the first step is 39-45, the seventh 21-63, and the
// eighth would reach 18 but stops at 19. Steps go on until both directions are full, and even a 1
// x 1 interior takes one.
TEST_F(DrawWindowTest, ExplodeGrowsFromTheCentreInSteps) {
  struct Case {
    std::string name;
    std::int16_t row1, col1, row2, col2;
    std::vector<Interior> steps;
  };
  const std::vector<Case> cases = {
      {"one row, columns 19-65",
       7, 19, 7, 65,
       {{7, 39, 7, 45}, {7, 36, 7, 48}, {7, 33, 7, 51}, {7, 30, 7, 54},
        {7, 27, 7, 57}, {7, 24, 7, 60}, {7, 21, 7, 63}, {7, 19, 7, 65}}},
      {"rows 15-17, columns 25-65",
       15, 25, 17, 65,
       {{15, 42, 17, 48}, {15, 39, 17, 51}, {15, 36, 17, 54}, {15, 33, 17, 57},
        {15, 30, 17, 60}, {15, 27, 17, 63}, {15, 25, 17, 65}}},
      {"rows taller than the columns are wide", 5, 40, 12, 42,
       {{8, 40, 9, 42}, {7, 40, 10, 42}, {6, 40, 11, 42}, {5, 40, 12, 42}}},
      {"1 x 1", 10, 40, 10, 40, {{10, 40, 10, 40}}},
      {"2 columns, 2 rows", 10, 40, 11, 41, {{10, 40, 11, 41}}},
  };
  for (const Case& c : cases) {
    FillScreen(screen, '.', 0x07);
    video.steps.clear();
    WindowArgs a;
    a.row1 = c.row1, a.col1 = c.col1, a.row2 = c.row2, a.col2 = c.col2;
    // A negative value grows the window with pauses of 0 ticks, which still pass through the
    // recorder.
    a.explode = -1;
    Draw(a);
    EXPECT_EQ(video.steps, c.steps) << c.name;
  }
}

// Interior columns 19-65 take eight steps, so explode 5 costs 8 * 5 = 40 ticks. Cell writes add
// nothing here because fast_write is left at 1.
TEST_F(DrawWindowTest, ExplodePausesAfterEveryStepOnlyWhenPositive) {
  struct Case {
    std::int16_t explode;
    std::vector<std::uint32_t> pauses;
    std::uint64_t ticks;
  };
  const Case cases[] = {
      {0, {}, 0},
      {5, std::vector<std::uint32_t>(8, 5), 40},
      {-1, std::vector<std::uint32_t>(8, 0), 0},
  };
  for (const Case& c : cases) {
    video.pauses.clear();
    clock.ticks = 0;
    WindowArgs a;
    a.row1 = a.row2 = 7;
    a.col1 = 19, a.col2 = 65;
    a.explode = c.explode;
    Draw(a);
    EXPECT_EQ(video.pauses, c.pauses) << "Explode " << c.explode;
    EXPECT_EQ(clock.ticks, c.ticks) << "Explode " << c.explode;
  }
}

TEST_F(DrawWindowTest, ExplodedWindowEndsAsTheWindowDrawnAtOnce) {
  WindowArgs at_once;
  at_once.row1 = 15, at_once.col1 = 25, at_once.row2 = 17, at_once.col2 = 65;
  at_once.frame = 2, at_once.fore = 14, at_once.back = 4;
  at_once.shadow = -2, at_once.title_color = 0, at_once.title = "Completed";
  // Copied before the first draw, which empties the title and zeroes the shadow in at_once.
  WindowArgs exploded = at_once;
  exploded.explode = 2;

  Draw(at_once);
  const TextScreen expected = screen;
  FillScreen(screen, '.', 0x07);
  Draw(exploded);
  EXPECT_EQ(screen, expected);
  // The first draw pauses nowhere, so the seven belong to the second: columns 25-65 grow in seven
  // steps. Only the count is usable, as the double frame has no corners the recorder looks for.
  EXPECT_EQ(video.pauses.size(), 7u);
}

// Negative styles keep the character and change only the attribute: -1 and -2 fall to the left, -3
// and below to the right. Positive styles fall to the left, write character 176 and use the low 8
// bits as attribute, so 0x135 gives 0x35. The shadow is two columns wide and starts one row below
// the window's top.
TEST_F(DrawWindowTest, ShadowCellsForEachStyle) {
  struct Case {
    std::int16_t shadow;
    std::vector<Interior> areas;  // the shadow cells, as rectangles
    int ch;                       // the character they end with
    int attr;
  };
  // Interior row 7, columns 19-65: the window covers rows 6-8, columns 18-66.
  const Case cases[] = {
      {-2, {{7, 16, 9, 17}, {9, 16, 9, 64}}, 'x', 0x08},
      {-1, {{7, 16, 9, 17}, {9, 16, 9, 64}}, 'x', 0x00},
      {-3, {{7, 67, 9, 68}, {9, 20, 9, 68}}, 'x', 0x08},
      {-9, {{7, 67, 9, 68}, {9, 20, 9, 68}}, 'x', 0x08},
      {7, {{7, 16, 9, 17}, {9, 16, 9, 64}}, 176, 0x07},
      {0x135, {{7, 16, 9, 17}, {9, 16, 9, 64}}, 176, 0x35},
      {0, {}, 'x', 0x5A},
  };
  for (const Case& c : cases) {
    FillScreen(screen, 'x', 0x5A);
    WindowArgs a;
    a.row1 = a.row2 = 7;
    a.col1 = 19, a.col2 = 65;
    a.shadow = c.shadow;
    Draw(a);
    for (int row = 1; row <= console::kRows; ++row) {
      for (int col = 1; col <= console::kCols; ++col) {
        if (row >= 6 && row <= 8 && col >= 18 && col <= 66) continue;  // the window itself
        bool in_shadow = false;
        for (const Interior& r : c.areas) {
          in_shadow = in_shadow || (row >= r.top && row <= r.bottom && col >= r.left && col <= r.right);
        }
        const console::Cell expected = in_shadow ? console::Cell{static_cast<std::uint8_t>(c.ch),
                                                                 static_cast<console::Attribute>(c.attr)}
                                                 : console::Cell{'x', 0x5A};
        // Stops at the first wrong cell, since a misplaced shadow would otherwise report a failure
        // for many cells.
        ASSERT_EQ(screen.At(row, col), expected)
            << "Shadow " << c.shadow << " at row " << row << " col " << col;
      }
    }
  }
}

TEST_F(DrawWindowTest, ShadowBesideATallWindowInPicture) {
  WindowArgs a;
  a.row1 = 3, a.col1 = 5, a.row2 = 4, a.col2 = 7;
  a.frame = 2, a.shadow = 7;
  Draw(a);
  EXPECT_EQ(CharacterPicture(screen, 2, 1, 7, 9), R"(
...╔═══╗.
.░░║   ║.
.░░║   ║.
.░░╚═══╝.
.░░░░░...
.........
)");
  // Shares the screen with the first window, which ends at column 8, well short of the block
  // compared from column 12.
  WindowArgs right;
  right.row1 = 3, right.col1 = 14, right.row2 = 4, right.col2 = 16;
  right.frame = 2, right.fore = 0, right.back = 7, right.shadow = -3;
  Draw(right);
  EXPECT_EQ(AttributePicture(screen, 2, 12, 7, 20), R"(
07 70 70 70 70 70 07 07 07
07 70 70 70 70 70 08 08 07
07 70 70 70 70 70 08 08 07
07 70 70 70 70 70 08 08 07
07 07 07 08 08 08 08 08 07
07 07 07 07 07 07 07 07 07
)");
}

// A page other than 0 leaves the screen unchanged yet costs the same 147 + 53 = 200 ticks, so the
// time is charged whether or not the cells are visible.
TEST_F(DrawWindowTest, PageAndFastWriteReachEveryVideoCall) {
  struct Case {
    std::int16_t page, fast_write;
    bool drawn;
    std::uint64_t ticks;
  };
  // Interior row 7, columns 19-65 with shadow -2: 147 window cells, 53 shadow cells.
  const Case cases[] = {
      {0, 0, true, 200},
      {0, 1, true, 0},
      {0, 256, true, 53},  // only the shadow's PaintBox looks at the low 8 bits alone
      {1, 0, false, 200},
  };
  for (const Case& c : cases) {
    FillScreen(screen, '.', 0x07);
    const TextScreen before = screen;
    clock.ticks = 0;
    WindowArgs a;
    a.row1 = a.row2 = 7;
    a.col1 = 19, a.col2 = 65;
    a.shadow = -2;
    a.page = c.page;
    a.fast_write = c.fast_write;
    Draw(a);
    EXPECT_EQ(screen != before, c.drawn) << "Page " << c.page;
    EXPECT_EQ(clock.ticks, c.ticks) << "Page " << c.page << " FastWrite " << c.fast_write;
  }
}

// The rejected rectangles matter most here: they draw nothing and take no ticks, yet title,
// explode and shadow are still cleared, a bad frame still becomes 0 and the cursor is still
// hidden.
TEST_F(DrawWindowTest, WritesBackAndHidesTheCursorAndNothingElseOfTheConsole) {
  struct Case {
    std::string name;
    std::int16_t row1, col1, row2, col2, frame, explode, shadow;
    std::int16_t frame_after;
    bool drawn;
  };
  const Case cases[] = {
      {"at once", 5, 10, 6, 21, 2, 0, -2, 2, true},
      {"exploding with a pause", 5, 10, 6, 21, 3, 4, 7, 3, true},
      {"bad frame", 5, 10, 6, 21, 9, -1, -3, 0, true},
      {"row2 above row1", 6, 10, 5, 21, 7, 3, -2, 0, false},
      {"col2 left of col1", 5, 21, 6, 10, 1, -1, 7, 1, false},
  };
  for (const Case& c : cases) {
    FillScreen(screen, '.', 0x07);
    // A cursor shown and pending at column 81, and colours other than the window's.
    console.SetColors(20, 3);
    // Six characters from column 75 fill columns 75-80 and leave the cursor at 81, a position that
    // would change if the window were printed through the console.
    console.PlaceCursor(9, 75, 1);
    console.PutText("ABCDEF", false);
    // Taken after the console's own text, so that a difference later can only come from the
    // window.
    const TextScreen before = screen;
    clock.ticks = 0;

    WindowArgs a;
    a.row1 = c.row1, a.col1 = c.col1, a.row2 = c.row2, a.col2 = c.col2;
    a.frame = c.frame, a.explode = c.explode, a.shadow = c.shadow;
    a.title = "Title", a.title_color = 12, a.fast_write = 0;
    Draw(a);

    EXPECT_EQ(a.title, "") << c.name;
    EXPECT_EQ(a.explode, 0) << c.name;
    EXPECT_EQ(a.shadow, 0) << c.name;
    EXPECT_EQ(a.frame, c.frame_after) << c.name;
    EXPECT_EQ(a.row1, c.row1);
    EXPECT_EQ(a.col1, c.col1);
    EXPECT_EQ(a.row2, c.row2);
    EXPECT_EQ(a.col2, c.col2);
    EXPECT_EQ(a.fore, 15);
    EXPECT_EQ(a.back, 1);
    EXPECT_EQ(a.title_color, 12);
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(a.fast_write, 0);

    EXPECT_FALSE(console.CursorVisible()) << c.name;
    EXPECT_EQ(console.CursorRow(), 9) << c.name;
    EXPECT_EQ(console.CursorCol(), 81) << c.name;
    EXPECT_EQ(console.ForeColor(), 20);
    EXPECT_EQ(console.BackColor(), 3);
    EXPECT_EQ(screen != before, c.drawn) << c.name;
    // With fast_write 0 even a single cell write or pause would count, so 0 ticks shows that a
    // rejected window made no timed video call.
    EXPECT_EQ(clock.ticks != 0, c.drawn) << c.name;
  }
}

}  // namespace
}  // namespace quentix::window
