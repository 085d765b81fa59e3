/*
 * Drives a Console that writes into a TextScreen and checks the three things a program can
 * observe: the cells, the logical cursor and what a fake output was told. Most tests are tables of
 * cases, each round clearing the screen and placing the cursor before the text goes out, so that
 * one case does not lean on the one before. The logical column can be 81, meaning that column 80
 * is filled and the wrap is still owed, while the cursor handed to the display stays in 80. Rows 1
 * to 24 scroll and row 25 stands apart, which is why the bottom rows get cases of their own.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/failure_matchers.h"
#include "tests/support/fake_console_output.h"

namespace quentix::console {
namespace {

using quentix::testing::FakeConsoleOutput;

// The characters of one row from col_from to col_to.
std::string RowText(const TextScreen& screen, int row, int col_from = 1, int col_to = kCols) {
  // Both ends are inclusive and count from 1, so columns 5 to 7 give three characters. Bytes are
  // taken as they are, which lets glyphs below 32 be compared too.
  std::string text;
  for (int col = col_from; col <= col_to; ++col) text += static_cast<char>(screen.At(row, col).ch);
  return text;
}

// A text of n letters A, B, C, ... cycling, so every position can be told apart.
std::string Letters(int n) {
  // A row is not a whole number of cycles (80 = 3 * 26 + 2), so the 81st letter is C and cannot be
  // mistaken for the A that began the row above.
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// GoogleTest builds a new fixture for each test, so colours and cursor start from their defaults.
// Members are initialised in the order they are declared: screen and output must stay above
// console, which is constructed from them.
struct ConsoleTest : ::testing::Test {
  TextScreen screen;
  FakeConsoleOutput output;
  Console console{screen, output};

  // Compares the logical cursor, so 81 is a valid expectation here. EXPECT rather than ASSERT lets
  // a table go on to its remaining cases after a mismatch.
  void ExpectCursor(int row, int col) {
    EXPECT_EQ(console.CursorRow(), row);
    EXPECT_EQ(console.CursorCol(), col);
  }
};

TEST_F(ConsoleTest, StartsLightGreyOnBlackWithHiddenCursor) {
  EXPECT_EQ(console.ForeColor(), 7);
  EXPECT_EQ(console.BackColor(), 0);
  EXPECT_EQ(console.CurrentAttribute(), 0x07);
  EXPECT_FALSE(console.CursorVisible());
}

TEST_F(ConsoleTest, PutTextPlacesTextByFitAndWrapRules) {
  struct Case {
    const char* name;
    int row, col;  // where the cursor is placed first
    int length;
    bool line_end;
    // Both are 0 for an empty text, which lands nowhere.
    int text_row, text_col;  // where the first character lands
    int end_row, end_col;    // the cursor afterwards
  };
  // A text fits when column + length - 1 is at most 80: 45 + 36 - 1 = 80 stays, and 37 would reach
  // 81 and moves whole to the next row. At column 1 a new row would gain nothing, so 100
  // characters fill row 5 and put 20 on row 6, leaving the cursor in column 21.
  const Case kCases[] = {
      // Fit rule.
      {"36 at column 45 fits exactly", 5, 45, 36, false, 5, 45, 5, 81},
      {"37 at column 45 starts a new row", 5, 45, 37, false, 6, 1, 6, 38},
      {"too long at column 1 stays", 5, 1, 100, false, 5, 1, 6, 21},
      // Line ends.
      {"ends in column 80 then line end: one row down", 5, 45, 36, true, 5, 45, 6, 1},
      {"80 at column 1 then line end", 5, 1, 80, true, 5, 1, 6, 1},
      {"short text then line end", 5, 10, 3, true, 5, 10, 6, 1},
      {"empty with line end", 5, 10, 0, true, 0, 0, 6, 1},
      {"empty without line end", 5, 10, 0, false, 0, 0, 5, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    console.ClearScreen();
    console.PlaceCursor(c.row, c.col);
    const std::string text = Letters(c.length);
    console.PutText(text, c.line_end);
    ExpectCursor(c.end_row, c.end_col);
    // This has to come before the index is computed: a text position of 0, 0 would give a negative
    // offset and a huge std::size_t.
    if (c.length == 0) {
      EXPECT_EQ(screen, TextScreen{}) << "an empty text writes no cell";
      continue;
    }
    // The text stands in row order from its first cell, with blanks on either side.
    const auto first = static_cast<std::size_t>((c.text_row - 1) * kCols + (c.text_col - 1));
    // The leading blank also proves that a moved text left nothing behind: for a start at row 6,
    // column 1 the cell before it is row 5, column 80. No case starts in the screen's first cell,
    // where first - 1 would wrap around.
    const std::string expected = " " + text + " ";
    std::string written;
    for (std::size_t i = first - 1; i <= first + text.size(); ++i) {
      written += static_cast<char>(screen.cells()[i].ch);
    }
    EXPECT_EQ(written, expected);
  }
}

TEST_F(ConsoleTest, PendingColumn81WrapsBeforeTheNextCharacterOnly) {
  console.PlaceCursor(3, 1);
  console.PutText(Letters(80), false);
  ExpectCursor(3, 81);
  EXPECT_EQ(console.cursor(), (CursorState{3, 80, false})) << "the display's cursor stays in 80";
  console.PutText("x", false);
  EXPECT_EQ(screen.At(4, 1).ch, 'x');
  ExpectCursor(4, 2);
}

// Fills column 1 of every row with a marker that tells the rows apart.
void MarkRows(Console& console) {
  // Row 1 gets b and row 25 gets z, in the colours current at the call. No line end is written, so
  // marking the bottom rows does not scroll.
  for (int row = 1; row <= kRows; ++row) {
    console.PlaceCursor(row, 1);
    console.PutText(std::string(1, static_cast<char>('a' + row)), false);
  }
}

TEST_F(ConsoleTest, LineEndsOnRows24And25ScrollRows1To24Only) {
  for (int start_row : {24, 25}) {
    SCOPED_TRACE(start_row);
    // The round before leaves 14 on 1 set; without this reset the second round's markers would not
    // carry 0x07.
    console.SetColors(7, 0);
    console.ClearScreen();
    MarkRows(console);
    // Changed only after the marking, so that the row scrolled in (0x1E, from 1 * 16 + 14) can be
    // told from the moved cells, which are still 0x07.
    console.SetColors(14, 1);
    console.PlaceCursor(start_row, 5);
    console.PutText("", true);
    ExpectCursor(24, 1);
    for (int row = 1; row <= 23; ++row) {
      // Row 1 now shows c, the marker written on row 2.
      EXPECT_EQ(screen.At(row, 1).ch, 'a' + row + 1) << "row " << row;
      EXPECT_EQ(screen.At(row, 1).attr, 0x07) << "moved cells keep their attribute";
    }
    for (int col = 1; col <= kCols; ++col) {
      ASSERT_EQ(screen.At(24, col), (Cell{32, 0x1E})) << "column " << col;
    }
    EXPECT_EQ(screen.At(25, 1), (Cell{static_cast<std::uint8_t>('a' + 25), 0x07}));
  }
}

// The text is on the screen before its line end scrolls: on row 24 it moves up with the rows,
// on row 25 it stays where it was written.
TEST_F(ConsoleTest, ATextWithALineEndAtTheBottomIsWrittenBeforeTheScroll) {
  for (const int row : {23, 24, 25}) {
    SCOPED_TRACE(row);
    console.ClearScreen();
    console.PlaceCursor(row, 5);
    console.PutText("abc", true);
    // From row 23 the line end only steps down to 24 and nothing scrolls, so the text is still on
    // 23, the same row it reaches when it scrolls up from 24.
    EXPECT_EQ(RowText(screen, row == 24 ? 23 : row, 5, 7), "abc");
    EXPECT_EQ(RowText(screen, 24, 5, 7), "   ");
    ExpectCursor(24, 1);
  }
}

TEST_F(ConsoleTest, WrapPastColumn80ScrollsAtTheBottom) {
  struct Case {
    int row;
    int full_row;  // where the first 80 characters are afterwards
  };
  // On row 24 the full row scrolls up to 23; on row 25 it stays, and the wrap goes to row 24.
  for (const Case c : {Case{24, 23}, Case{25, 25}}) {
    SCOPED_TRACE(c.row);
    console.ClearScreen();
    console.PlaceCursor(c.row, 1);
    const std::string text = Letters(81);
    console.PutText(text, false);
    EXPECT_EQ(RowText(screen, c.full_row), text.substr(0, 80));
    EXPECT_EQ(RowText(screen, 24, 1, 2), text.substr(80) + " ");
    ExpectCursor(24, 2);
  }
}

// A number of zero or more has a blank where the minus sign would be, and each form ends in a
// blank. Those blanks count for the fit: "-32768 " takes seven cells, so from column 74 it ends
// exactly in 80 and leaves the cursor at 81.
TEST_F(ConsoleTest, PutNumberWritesItsPrintFormUnderTheFitRule) {
  struct Case {
    std::int16_t value;
    int col;
    const char* form;
    int text_row;
  };
  const Case kCases[] = {
      {5, 28, " 5 ", 5},
      {0, 28, " 0 ", 5},
      {-12, 28, "-12 ", 5},
      {-32768, 28, "-32768 ", 5},
      {32767, 28, " 32767 ", 5},
      {-32768, 75, "-32768 ", 6},  // seven cells do not fit in the six left
      {-32768, 74, "-32768 ", 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    console.ClearScreen();
    console.PlaceCursor(5, c.col);
    console.PutNumber(c.value, false);
    const std::string form = c.form;
    const int col = c.text_row == 5 ? c.col : 1;
    EXPECT_EQ(RowText(screen, c.text_row, col, col + static_cast<int>(form.size()) - 1), form);
    ExpectCursor(c.text_row, col + static_cast<int>(form.size()));
  }
  EXPECT_EQ(NumberForm(7).text(), " 7 ");
}

TEST_F(ConsoleTest, ClearScreenBlanksAllCellsInTheCurrentAttribute) {
  struct Case {
    int fore, back;
    Attribute attr;
  };
  // Foreground 20 is 16 + 4, and the 16 becomes the attribute's top bit. Background 9 keeps only
  // its low three bits, 1. Together that is 0x80 + 0x10 + 0x04 = 0x94.
  for (const Case c : {Case{15, 7, 0x7F}, Case{7, 0, 0x07}, Case{20, 9, 0x94}}) {
    SCOPED_TRACE(c.attr);
    console.PlaceCursor(10, 10);
    console.PutText("dirt", false);
    console.SetColors(c.fore, c.back);
    console.ClearScreen();
    for (const Cell& cell : screen.cells()) ASSERT_EQ(cell, (Cell{32, c.attr}));
    ExpectCursor(1, 1);
  }
}

TEST_F(ConsoleTest, SetColorsDerivesTheAttributeAndLeavesTheScreen) {
  struct Case {
    std::optional<int> fore, back;
    Attribute attr;
  };
  // The order matters, as nothing is reset between cases: the last two leave one colour out and
  // depend on what the cases before them set.
  const Case kCases[] = {
      {20, 1, 0x94},           {14, 9, 0x1E}, {7, 0, 0x07},
      {31, 15, 0xFF},          {15, 8, 0x0F}, {std::nullopt, 3, 0x3F},  // fore stays 15
      {4, std::nullopt, 0x34},                                          // back stays 3
  };
  console.PutText("keep", false);
  const TextScreen before = screen;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attr);
    console.SetColors(c.fore, c.back);
    EXPECT_EQ(console.CurrentAttribute(), c.attr);
  }
  EXPECT_EQ(console.BackColor(), 3);
  EXPECT_EQ(screen, before);
}

// Each argument left out keeps its present value, including a pending column 81, which could not
// be passed explicitly. Changing just the row therefore gives 7, 81.
TEST_F(ConsoleTest, PlaceCursorWithVisibilityOnlyKeepsPosition) {
  console.PlaceCursor(3, 1);
  console.PutText(Letters(80), false);
  console.PlaceCursor({}, {}, 0);
  ExpectCursor(3, 81);
  EXPECT_FALSE(console.CursorVisible());
  console.PlaceCursor({}, {}, 1);
  ExpectCursor(3, 81);
  EXPECT_EQ(console.cursor(), (CursorState{3, 80, true}));
  console.PlaceCursor(7, {});
  ExpectCursor(7, 81);
  console.PlaceCursor({}, 9);
  ExpectCursor(7, 9);
  EXPECT_TRUE(console.CursorVisible());
}

// Several calls pair a valid value with a bad one, such as colours 3 and 16 or a good position
// with visibility 2. The unchanged state at the end shows that no valid half was applied before
// the failure.
TEST_F(ConsoleTest, ArgumentsOutOfRangeAreIllegalAndChangeNothing) {
  console.SetColors(14, 1);
  console.PlaceCursor(5, 6, 1);
  const TextScreen before = screen;
  EXPECT_FAILURE(console.SetColors({}, {}), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.SetColors(32, 0), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.SetColors(-1, 0), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.SetColors(3, 16), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.SetColors(3, -1), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(0, 1), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(26, 1), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(1, 0), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(1, 81), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(1, 1, 2), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(1, 1, -1), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(1, 256), FailureKind::kIllegalFunctionCall);
  // The same through the forms with a value left out.
  EXPECT_FAILURE(console.SetColors(32, {}), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.SetColors({}, 16), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor(0, {}), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(console.PlaceCursor({}, 81), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(Blanks(-1), FailureKind::kIllegalFunctionCall);
  EXPECT_EQ(console.CurrentAttribute(), 0x1E);
  ExpectCursor(5, 6);
  EXPECT_TRUE(console.CursorVisible());
  EXPECT_EQ(screen, before);
}

TEST_F(ConsoleTest, ControlCodesMoveTheCursor) {
  struct Case {
    const char* name;
    int row, col;
    std::string text;
    int end_row, end_col;
  };
  // Tab stops are at 9, 17 and so on, and a tab on a stop goes to the next one. Moves right and
  // left wrap between rows, but no cursor move scrolls, goes above row 1 or leaves row 25: such a
  // move does nothing.
  const Case kCases[] = {
      {"bell", 5, 10, "\x07", 5, 10},
      {"tab from 1", 5, 1, "\t", 5, 9},
      {"tab from 5", 5, 5, "\t", 5, 9},
      {"tab from 9 writes at least one", 5, 9, "\t", 5, 17},
      {"tab from 80", 5, 80, "\t", 5, 81},
      {"line feed", 5, 10, "\n", 6, 1},
      {"carriage return", 5, 10, "\r", 6, 1},
      {"home", 5, 10, "\x0B", 1, 1},
      {"right", 5, 10, "\x1C", 5, 11},
      {"right from 80", 5, 80, "\x1C", 6, 1},
      {"right from 80 on 24", 24, 80, "\x1C", 24, 80},
      {"right from 80 on 25", 25, 80, "\x1C", 25, 80},
      {"left", 5, 10, "\x1D", 5, 9},
      {"left from 1", 5, 1, "\x1D", 4, 80},
      {"left from 1 on 1", 1, 1, "\x1D", 1, 1},
      {"left from 1 on 25", 25, 1, "\x1D", 25, 1},
      {"up", 5, 10, "\x1E", 4, 10},
      {"up on 1", 1, 10, "\x1E", 1, 10},
      {"up on 25", 25, 10, "\x1E", 25, 10},
      {"down", 5, 10, "\x1F", 6, 10},
      {"down on 24", 24, 10, "\x1F", 24, 10},
      {"down on 25", 25, 10, "\x1F", 25, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    console.ClearScreen();
    console.PlaceCursor(c.row, c.col);
    console.PutText(c.text, false);
    ExpectCursor(c.end_row, c.end_col);
  }
}

TEST_F(ConsoleTest, ControlCodesActOrShowAsGlyphs) {
  console.SetColors(2, 0);
  console.PlaceCursor(2, 1);
  // The literal is split because "\x07c" would be read as the single character 0x7C. The a is in
  // column 1, the tab fills columns 2 to 8, b is in 9, and c follows in 10 because the bell takes
  // no cell.
  console.PutText(std::string("a\tb\x07"
                              "c",
                              5),
                  false);
  EXPECT_EQ(RowText(screen, 2, 1, 11), "a       bc ");
  EXPECT_EQ(screen.At(2, 5).attr, 0x02) << "tab blanks carry the attribute";
  EXPECT_EQ(output.bells, 1);

  // The length is given because the first byte is NUL, which would otherwise end the string at
  // once.
  const std::string glyphs("\x00\x01\x06\x08\x0E\x1B\x7F\xFF", 8);
  console.PlaceCursor(3, 1);
  console.PutText(glyphs, false);
  EXPECT_EQ(RowText(screen, 3, 1, 8), glyphs);
  ExpectCursor(3, 9);

  console.SetColors(0, 7);
  // The x goes to row 3 and is wiped by code 12, which also homes the cursor, so yz begins at row
  // 1, column 1.
  console.PutText("x\x0Cyz", false);
  EXPECT_EQ(RowText(screen, 1, 1, 3), "yz ");
  EXPECT_EQ(screen.At(25, 80), (Cell{32, 0x70})) << "code 12 clears like ClearScreen";
  ExpectCursor(1, 3);
}

TEST_F(ConsoleTest, HandsFramesToTheOutput) {
  // The output hears of changes only when the program offers a frame, whatever the operation
  // and whatever type its arguments have.
  const std::int16_t row = 2, col = 1;
  console.ClearScreen();
  console.SetColors(14, 1);
  console.SetColors(std::int16_t{15}, std::int16_t{7});
  console.PlaceCursor(3, 4);
  console.PlaceCursor(row, col);
  console.PlaceCursor({}, {}, 0);
  console.PutText("A", true);
  console.PutPaddedText("B", 5, false);
  console.PutNumber(7, true);
  console.PutBytes("bill\r\n");
  EXPECT_EQ(output.refreshes, 0);
  EXPECT_EQ(output.presents, 0);
  console.Refresh();
  EXPECT_EQ(output.refreshes, 1);

  // Filling column 80 leaves the wrap pending, so this also checks that the output is given column
  // 80 and not 81.
  console.PlaceCursor(4, 80);
  console.PutText("z", false);
  console.WaitForKey();
  EXPECT_EQ(output.key_waits, 1);
  EXPECT_EQ(output.presents_at_last_wait, 1) << "the display is brought up to date first";
  EXPECT_EQ(output.presented, screen);
  EXPECT_EQ(output.presented_cursor, (CursorState{4, 80, false}));
  EXPECT_EQ(screen.At(4, 80).ch, 'z');
}

TEST(BlanksTest, GivesThatManyBlanks) {
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(25), std::string(25, ' '));
}

}  // namespace
}  // namespace quentix::console
