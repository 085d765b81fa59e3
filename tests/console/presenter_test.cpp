/*
 * Checks the bytes that turn a DOS-style text screen into terminal output: cell changes, cursor,
 * clears, bells and the final hand-back. A test fills a TextScreen, passes it with a cursor state
 * to Frame, and compares the returned string with a literal or replays it through libvterm to see
 * what a terminal would show. The presenter remembers what it has already sent, so an expected
 * string depends on the calls before it, and moving or dropping a Frame call changes the later
 * results. The last tests cover the attribute and code page 437 tables that the frames are built
 * from.
 */
#include "console/presenter.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace quentix::console {
namespace {

// Macros rather than constants, because the expected strings are joined from adjacent literals by
// the compiler.
#define CSI "\x1b["
#define HIDE CSI "?25l"
#define SHOW CSI "?25h"
// Attribute 0x07 in the 16-colour form: a reset, then foreground 37 on background 40.
#define GREY CSI "0;37;40m"
// Selects the DEC line-drawing set, in which letters show as line pieces (q is a horizontal line);
// LINES_OFF selects ASCII again.
#define LINES_ON "\x1b(0"
#define LINES_OFF "\x1b(B"

// The glyphs a terminal emulator shows after taking in `bytes`, one string per row.
std::vector<std::u32string> Replay(std::string_view bytes, int rows, int cols) {
  VTerm* vt = vterm_new(rows, cols);
  // Has to come before the input is written, otherwise the bytes of a multi-byte glyph would not
  // be decoded as one character.
  vterm_set_utf8(vt, 1);
  VTermScreen* vscreen = vterm_obtain_screen(vt);
  vterm_screen_reset(vscreen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::vector<std::u32string> shown;
  for (int row = 0; row < rows; ++row) {
    std::u32string line;
    for (int col = 0; col < cols; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vscreen, VTermPos{row, col}, &cell);
      // libvterm reports a cell that nothing was written to as 0; it becomes a space so that rows
      // keep their width and compare as text.
      line += cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    }
    shown.push_back(line);
  }
  vterm_free(vt);
  return shown;
}

// A presenter that sees a tiny terminal, so whole frames fit in a literal.
struct PresenterTest : ::testing::Test {
  // Two rows by three columns. The size must be set before a test's first frame, since the
  // expected bytes cover just these six cells.
  PresenterTest() { presenter.Resize(2, 3); }

  TextScreen screen;
  CursorState hidden{1, 1, false};
  Presenter presenter;
};

TEST_F(PresenterTest, FirstFramePaintsWhatFitsThenOnlyChanges) {
  // The colour goes out once, before the first cell: the second row has the same attribute, so it
  // needs a move but no new colour sequence.
  EXPECT_EQ(presenter.Frame(screen, hidden), HIDE CSI "1;1H" GREY "   " CSI
                                                      "2;1H"
                                                      "   ");
  EXPECT_EQ(presenter.Frame(screen, hidden), "") << "nothing changed, nothing is sent";

  screen.At(2, 2) = Cell{'x', 0x07};
  // Neither HIDE nor a colour is repeated: the cursor is still hidden and the terminal is still in
  // grey from the first frame.
  EXPECT_EQ(presenter.Frame(screen, hidden), CSI "2;2Hx");

  // A run of cells in one attribute needs one move and one colour change.
  screen.At(1, 1) = Cell{'a', 0x1E};
  screen.At(1, 2) = Cell{'b', 0x1E};
  screen.At(2, 1) = Cell{'c', 0x94};
  // 0x1E is background 1 and foreground 14, giving 44 and 93. 0x94 has the blink bit, background 1
  // and foreground 4, giving 31;44;5. The unchanged cell at 1,3 is skipped.
  EXPECT_EQ(presenter.Frame(screen, hidden), CSI "1;1H" CSI
                                                 "0;93;44m"
                                                 "ab" CSI "2;1H" CSI
                                                 "0;31;44;5m"
                                                 "c");

  // Cells beyond the terminal never go out.
  screen.At(1, 4) = Cell{'z', 0x07};
  screen.At(3, 1) = Cell{'z', 0x07};
  EXPECT_EQ(presenter.Frame(screen, hidden), "");
  EXPECT_TRUE(presenter.painted());
}

TEST_F(PresenterTest, ShowsTheCursorOnlyWhenVisibleAndHidesItWhileWriting) {
  presenter.Frame(screen, hidden);
  // No cell changed, so the frame holds just the move and the show; the same state again gives an
  // empty frame.
  EXPECT_EQ(presenter.Frame(screen, {2, 2, true}), CSI "2;2H" SHOW);
  EXPECT_EQ(presenter.Frame(screen, {2, 2, true}), "");
  screen.At(1, 1) = Cell{'q', 0x07};
  // Writing the q moves the terminal's cursor, so it is hidden first and then put back at 2;2
  // before it is shown again.
  EXPECT_EQ(presenter.Frame(screen, {2, 2, true}), HIDE CSI "1;1Hq" CSI "2;2H" SHOW);
  EXPECT_EQ(presenter.Frame(screen, {2, 2, false}), HIDE);
  // The display's cursor is clipped to the terminal.
  EXPECT_EQ(presenter.Frame(screen, {25, 80, true}), CSI "2;3H" SHOW);
}

TEST_F(PresenterTest, ClearErasesTheWholeTerminalThenRepaints) {
  presenter.Frame(screen, hidden);
  // The cells get the colour of the coming clear, so the repaint after it needs no second colour
  // sequence.
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) screen.At(row, col) = Cell{32, 0x1E};
  }
  // The clear is held until the next Frame, which sends the colour before the erase because a
  // terminal may fill erased cells with the current background.
  presenter.ClearTerminal(0x1E);
  EXPECT_EQ(presenter.Frame(screen, hidden), CSI "0;93;44m" CSI "2J" CSI
                                                 "1;1H"
                                                 "   " CSI
                                                 "2;1H"
                                                 "   ");
  // After a resize the terminal is cleared in the colours of the last clear and repainted.
  presenter.Resize(1, 2);
  // HIDE is sent again although the cursor was already hidden: after a resize the presenter does
  // not rely on the earlier state of the terminal.
  EXPECT_EQ(presenter.Frame(screen, hidden), HIDE CSI "0;93;44m" CSI "2J" CSI
                                                      "1;1H"
                                                      "  ");
}

TEST_F(PresenterTest, ResizeBeforeAnyClearErasesInTheTerminalsColours) {
  presenter.Frame(screen, hidden);
  presenter.Resize(1, 1);
  // With no clear to take colours from, the erase follows a plain reset. GREY must then be sent
  // before the cell, as the reset left the terminal in its default colours.
  EXPECT_EQ(presenter.Frame(screen, hidden), HIDE CSI "0m" CSI "2J" CSI "1;1H" GREY " ");
}

TEST_F(PresenterTest, BellRingsWithTheNextFrame) {
  presenter.Frame(screen, hidden);
  presenter.Bell();
  presenter.Bell();
  // Rings are counted, not merged, and go out even when no cell has changed; the frame that sends
  // them also uses them up.
  EXPECT_EQ(presenter.Frame(screen, hidden), "\a\a");
  EXPECT_EQ(presenter.Frame(screen, hidden), "");
}

TEST_F(PresenterTest, GlyphsNotRawBytes) {
  // 0x1B, 0x07 and 0x0D would act as escape, bell and carriage return if sent raw. They go out as
  // the code page 437 pictures instead, and 0x00 as a space.
  screen.At(1, 1) = Cell{0x1B, 0x07};
  screen.At(1, 2) = Cell{0x07, 0x07};
  screen.At(1, 3) = Cell{0xC9, 0x07};
  screen.At(2, 1) = Cell{0x00, 0x07};
  screen.At(2, 2) = Cell{0x0D, 0x07};
  screen.At(2, 3) = Cell{0xFF, 0x07};
  EXPECT_EQ(presenter.Frame(screen, hidden), HIDE CSI "1;1H" GREY "\u2190\u2022\u2554" CSI
                                                      "2;1H"
                                                      " \u266A\u00A0");
}

TEST_F(PresenterTest, HandsABlankClearedScreenBackErasedInTheTerminalsOwnColours) {
  presenter.ClearTerminal(0x07);
  presenter.Frame(screen, hidden);
  // The cursor is shown although the state passed in says hidden, so the shell gets a visible one
  // back.
  EXPECT_EQ(presenter.Restore({1, 1, false}), CSI "0m" CSI "2J" CSI "1;1H" SHOW);

  // Anything shown after the clear stays, in its colours, to be read after the end.
  screen.At(2, 3) = Cell{'x', 0x07};
  presenter.Frame(screen, hidden);
  EXPECT_EQ(presenter.Restore({1, 1, false}), CSI "0m" CSI "1;1H" SHOW);
  // The x is gone, but this blank has attribute 0x1E while the clear used 0x07. A screen counts as
  // still cleared when its cells are blank in the clear's own attribute, so no 2J is sent.
  screen.At(2, 3) = Cell{' ', 0x1E};
  presenter.Frame(screen, hidden);
  EXPECT_EQ(presenter.Restore({1, 1, false}), CSI "0m" CSI "1;1H" SHOW) << "blank, not cleared";

  // A clear in colours of its own, with nothing after it, also goes back to the terminal's.
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) screen.At(row, col) = Cell{' ', 0x1E};
  }
  presenter.ClearTerminal(0x1E);
  presenter.Frame(screen, hidden);
  EXPECT_EQ(presenter.Restore({1, 1, false}), CSI "0m" CSI "2J" CSI "1;1H" SHOW);
}

// A presenter for a terminal without UTF-8, on a 2x4 terminal.
struct AsciiPresenterTest : ::testing::Test {
  AsciiPresenterTest() { presenter.Resize(2, 4); }

  TextScreen screen;
  CursorState hidden{1, 1, false};
  Presenter presenter{TerminalCapabilities{ColorForm::kAnsi16, GlyphForm::kAscii}};
};

TEST_F(AsciiPresenterTest, BoxLinesInTheLineDrawingSetSwitchedOffBeforePlainTextAndEachFrameEnd) {
  // Double lines fall back to single ones: 0xC9, 0xCD and 0xBB become l, q and k. 0x82, an
  // accented e, becomes a plain e.
  const std::uint8_t kCodes[2][4] = {{0xC9, 0xCD, 'a', 0xBB}, {0xBA, 0x82, 0xC5, 0xC4}};
  for (int row = 1; row <= 2; ++row) {
    for (int col = 1; col <= 4; ++col) screen.At(row, col) = Cell{kCodes[row - 1][col - 1], 0x07};
  }
  // The set stays switched on across the move to row 2, since k and x are both line pieces; it is
  // switched off just for the a and the e, and at the end.
  EXPECT_EQ(presenter.Frame(screen, hidden), HIDE CSI "1;1H" GREY LINES_ON "lq" LINES_OFF
                                             "a" LINES_ON "k" CSI "2;1H"
                                             "x" LINES_OFF "e" LINES_ON "nq" LINES_OFF);
  // The terminal is in ASCII between frames: plain text needs no switch.
  screen.At(1, 3) = Cell{'b', 0x07};
  EXPECT_EQ(presenter.Frame(screen, hidden), CSI "1;3Hb");
  screen.At(1, 3) = Cell{0xB3, 0x07};
  EXPECT_EQ(presenter.Frame(screen, hidden), CSI "1;3H" LINES_ON "x" LINES_OFF);
  // The hand-back, also the one a signal writes, puts the normal set back first.
  EXPECT_EQ(presenter.Restore({2, 2, false}), LINES_OFF CSI "0m" CSI "2;2H" SHOW);
}

TEST(AsciiPresenter, EveryCodeShowsInBytesBelow128AsItsBoxLineOrStandIn) {
  // All 256 codes, sixteen to a row, replayed through a terminal emulator.
  Presenter presenter(TerminalCapabilities{ColorForm::kAnsi16, GlyphForm::kAscii});
  presenter.Resize(16, 16);
  TextScreen screen;
  for (int code = 0; code < 256; ++code) {
    screen.At(code / 16 + 1, code % 16 + 1) = Cell{static_cast<std::uint8_t>(code), 0x07};
  }
  const std::string bytes = presenter.Frame(screen, {1, 1, false});
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and pass
  // the comparison.
  for (const char byte : bytes) ASSERT_LT(static_cast<unsigned char>(byte), 0x80);
  // The frame ends in the last column of row 16, so the added text wraps to row 17, which is why
  // the replay has one row more. Were line drawing still on, the q would show as a horizontal
  // line.
  const std::vector<std::u32string> shown = Replay(bytes + "qa", 17, 16);

  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(code));
    const char32_t got = shown[static_cast<std::size_t>(code / 16)][static_cast<std::size_t>(code % 16)];
    const bool box_line = glyph >= 0x2500 && glyph <= 0x257F;
    const AsciiGlyph ascii = Cp437AsciiGlyph(static_cast<std::uint8_t>(code));
    EXPECT_EQ(ascii.line_drawing, box_line);
    if (box_line) {
      EXPECT_TRUE(got >= 0x2500 && got <= 0x257F)
          << "not drawn as a line: U+" << std::hex << static_cast<unsigned>(got);
      // These codes must keep their exact shape. Others, such as the double corner 201, need only
      // come out as some box-drawing character, because the DEC set has single lines.
      if (code == 179 || (code >= 191 && code <= 197) || code == 217 || code == 218) {
        EXPECT_EQ(static_cast<unsigned>(got), static_cast<unsigned>(glyph)) << "a single line keeps its shape";
      }
    } else {
      EXPECT_TRUE(ascii.byte >= 0x20 && ascii.byte < 0x7F);
      EXPECT_EQ(static_cast<unsigned>(got), static_cast<unsigned>(ascii.byte));
    }
  }
  EXPECT_TRUE(shown[16].starts_with(U"qa")) << "text after the frame is plain text again";
}

TEST(PresenterRestore, ResetsAttributesAndShowsTheCursorWhereTheConsoleLeftIt) {
  Presenter presenter;
  EXPECT_FALSE(presenter.painted());
  // Before any Resize the position 12;34 fits the presenter's starting size; at 10 by 20 it is
  // clipped to the last row and column.
  EXPECT_EQ(presenter.Restore({12, 34, false}), CSI "0m" CSI "12;34H" SHOW);
  presenter.Resize(10, 20);
  EXPECT_EQ(presenter.Restore({12, 34, false}), CSI "0m" CSI "10;20H" SHOW);
}

// After a failure what follows the program starts at the cursor below the help text: from there
// down the terminal is erased in its own colours, the colours reset first; a screen that is
// erased whole anyway gets no second erase.
TEST(PresenterRestore, ClearsFromTheCursorDownInTheTerminalsOwnColoursWhenAsked) {
  const CursorState hidden{1, 1, false};
  TextScreen screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) screen.At(row, col) = Cell{' ', 0x1E};
  }
  Presenter presenter;
  presenter.ClearTerminal(0x1E);
  presenter.Frame(screen, hidden);
  // Asked for once, and still in force at the second Restore below, although the first one had no
  // use for it.
  presenter.ClearBelowCursorOnRestore();
  EXPECT_EQ(presenter.Restore({1, 1, false}), CSI "0m" CSI "2J" CSI "1;1H" SHOW) << "erased whole already";

  screen.At(1, 1) = Cell{'x', 0x04};
  presenter.Frame(screen, hidden);
  // The order counts: the reset makes the erase use default colours, and the move sets where the
  // erase to the end of the screen begins.
  EXPECT_EQ(presenter.Restore({20, 1, false}), CSI "0m" CSI "20;1H" CSI "J" SHOW);
}

TEST(SgrParametersTest, BothColoursInDosOrderAndBlink) {
  struct Case {
    Attribute attr;
    const char* sgr;
  };
  // DOS numbers blue as 1 and red as 4, ANSI the other way round, so 0x01 gives 34 and 0x04 gives
  // 31. Foregrounds 8 to 15 use 90 to 97. Bit 7 adds blink and does not brighten the background:
  // 0x8F gives 97;40;5.
  const Case kCases[] = {
      {0x07, "0;37;40"}, {0x00, "0;30;40"}, {0x01, "0;34;40"},   {0x02, "0;32;40"},
      {0x03, "0;36;40"}, {0x04, "0;31;40"}, {0x05, "0;35;40"},   {0x06, "0;33;40"},
      {0x08, "0;90;40"}, {0x09, "0;94;40"}, {0x0C, "0;91;40"},   {0x0E, "0;93;40"},
      {0x0F, "0;97;40"}, {0x10, "0;30;44"}, {0x40, "0;30;41"},   {0x60, "0;30;43"},
      {0x30, "0;30;46"}, {0x7F, "0;97;47"}, {0x94, "0;31;44;5"}, {0x8F, "0;97;40;5"},
  };
  for (const Case& c : kCases) EXPECT_EQ(SgrParameters(c.attr), c.sgr) << int{c.attr};
}

TEST(SgrParametersTest, PaletteAndRgbFormsCarryTheVgaColours) {
  struct Case {
    Attribute attr;
    const char* palette;
    const char* rgb;
  };
  // Palette entries from 16 up are used, as terminals often let users recolour the first sixteen.
  // Each is a near match: brown 170,85,0 becomes 16 + 36*3 + 6*1 + 0 = 130, which is 175,95,0 in
  // the usual xterm palette.
  const Case kCases[] = {
      {0x07, "0;38;5;248;48;5;16", "0;38;2;170;170;170;48;2;0;0;0"},
      {0x7F, "0;38;5;231;48;5;248", "0;38;2;255;255;255;48;2;170;170;170"},
      {0x1E, "0;38;5;227;48;5;19", "0;38;2;255;255;85;48;2;0;0;170"},
      {0x68, "0;38;5;240;48;5;130", "0;38;2;85;85;85;48;2;170;85;0"},
      {0xC9, "0;38;5;63;48;5;124;5", "0;38;2;85;85;255;48;2;170;0;0;5"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SgrParameters(c.attr, ColorForm::kPalette256), c.palette) << int{c.attr};
    EXPECT_EQ(SgrParameters(c.attr, ColorForm::kTrueColor), c.rgb) << int{c.attr};
  }
  // The presenter sends the form it was made for.
  Presenter presenter(TerminalCapabilities{ColorForm::kTrueColor, GlyphForm::kUtf8});
  presenter.Resize(1, 1);
  EXPECT_EQ(presenter.Frame(TextScreen{}, {1, 1, false}),
            HIDE CSI "1;1H" CSI "0;38;2;170;170;170;48;2;0;0;0m ");
}

// The 24-bit form, as a Windows console that draws escape sequences gets it: every code as its
// glyph and every attribute in the VGA's own colours, frame after frame, and the hand-back after
// a stop on the line below the picture.
TEST(TrueColourPresenterTest, FramesReplayAsTheCellsInTheVgaColoursAndAStopHandsBackBelowThePicture) {
  // Indexed by the DOS colour number. Entry 6 is brown, with half the green that a plain dark
  // yellow would have.
  constexpr std::array<std::uint32_t, 16> kVga = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  // No Resize follows, so the comparison of kRows by kCols cells relies on the size a presenter
  // starts with.
  Presenter presenter(TerminalCapabilities{ColorForm::kTrueColor, GlyphForm::kUtf8});
  TextScreen screen;
  // Code and attribute both run through all 256 values, as 7 shares no factor with 256. A shift of
  // 37 moves each code by 37 and each attribute by 259 % 256 = 3, so no cell keeps its content.
  const auto fill = [&](int shift) {
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) {
        const int index = (row - 1) * kCols + (col - 1) + shift;
        screen.At(row, col) = Cell{static_cast<std::uint8_t>(index % 256), static_cast<Attribute>((index * 7) % 256)};
      }
    }
  };
  presenter.ClearTerminal(0x07);
  fill(0);
  std::string bytes = presenter.Frame(screen, {1, 1, false});
  fill(37);  // every cell changed
  bytes += presenter.Frame(screen, {1, 1, false});

  VTerm* vt = vterm_new(kRows, kCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* vscreen = vterm_obtain_screen(vt);
  vterm_screen_reset(vscreen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  // Returns -1 for a default or palette colour, which matches no entry of kVga, so the test also
  // fails if the 24-bit form was not used. The signed 64-bit type keeps -1 negative against the
  // unsigned entries.
  const auto rgb = [](const VTermColor& colour) -> std::int64_t {
    if (!VTERM_COLOR_IS_RGB(&colour)) return -1;
    return (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
  };
  int misses = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& want = screen.At(row + 1, col + 1);
      VTermScreenCell got{};
      vterm_screen_get_cell(vscreen, VTermPos{row, col}, &got);
      // A cell that was never written has 0 here and fails, since no code maps to glyph 0.
      const bool same = got.chars[0] == Cp437Glyph(want.ch) &&
                        rgb(got.fg) == kVga[want.attr & 0x0F] && rgb(got.bg) == kVga[(want.attr >> 4) & 0x07] &&
                        (got.attrs.blink != 0) == ((want.attr & 0x80) != 0);
      // Counts every mismatch but describes the first three, so a broken table does not flood the
      // log.
      if (!same && ++misses <= 3) {
        ADD_FAILURE() << "row " << row + 1 << " col " << col + 1 << ": U+" << std::hex << got.chars[0] << " fg "
                      << rgb(got.fg) << " bg " << rgb(got.bg);
      }
    }
  }
  EXPECT_EQ(misses, 0);

  // The picture fills the whole emulator, so reaching a line below it means scrolling by one: the
  // cursor ends in the last row, and the screen's row 2 is now at the top.
  const std::string hand_back = presenter.RestoreBelowPicture();
  vterm_input_write(vt, hand_back.data(), hand_back.size());
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  EXPECT_EQ(cursor.row, kRows - 1);
  EXPECT_EQ(cursor.col, 0);
  VTermScreenCell moved{};
  vterm_screen_get_cell(vscreen, VTermPos{0, 0}, &moved);
  EXPECT_EQ(moved.chars[0], Cp437Glyph(screen.At(2, 1).ch)) << "the picture scrolled up by its last line";
  vterm_free(vt);
}

TEST(Cp437Test, MapsEveryCodeToAPrintableGlyph) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  const Case kCases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {10, U'\u25D9'},  {13, U'\u266A'},
      {27, U'\u2190'},  {31, U'\u25BC'},  {'A', U'A'},      {'~', U'~'},      {127, U'\u2302'},
      {128, U'\u00C7'}, {155, U'\u00A2'}, {158, U'\u20A7'}, {176, U'\u2591'}, {179, U'\u2502'},
      {186, U'\u2551'}, {187, U'\u2557'}, {196, U'\u2500'}, {201, U'\u2554'}, {205, U'\u2550'},
      {219, U'\u2588'}, {224, U'\u03B1'}, {227, U'\u03C0'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : kCases) EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << int{c.code};

  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(code));
    // Rules out the control ranges below 0x20 and from 0x80 to 0x9F, and DEL, any of which a
    // terminal could act on instead of drawing.
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0))
        << "code " << code << " maps to a control character";
    for (int other = 0; other < code; ++other) {
      // Codes 0 and 32 both show as a space, so that pair is left out. Later codes are still
      // compared with 32, which is why 255 must be a no-break space and not a plain one.
      if (code != 32 && other != 0) {
        ASSERT_NE(glyph, Cp437Glyph(static_cast<std::uint8_t>(other))) << code << " " << other;
      }
    }
  }
  std::string utf8;
  // Each call adds to the string without clearing it: three bytes, then two, then one.
  AppendGlyphUtf8(utf8, 0xDB);
  AppendGlyphUtf8(utf8, 0x82);
  AppendGlyphUtf8(utf8, 'z');
  EXPECT_EQ(utf8, "\u2588\u00E9z");
}

}  // namespace
}  // namespace quentix::console
