// The screen's escape-sequence path over a fake console: the probe's answers, the modes set
// for the run and put back, the frames as the presenter makes them in UTF-16, the hand-back.
// (Wine's console does not draw escape sequences; there the cell path runs, whose tests read
// the real console back: windows_console_suite.cpp.)
#include "console/windows_terminal_output.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/presenter.h"
#include "console/text_screen.h"
#include "console/windows_console_output.h"
#include "console/windows_screen.h"
#include "console/windows_terminal_probe.h"
#include "files/windows_stop_policy.h"
#include "tests/windows/fake_console.h"

namespace quentix::console {
namespace {

// The presenter's bytes as the console gets them: ASCII and BMP glyphs, one unit each.
std::wstring Wide(std::string_view utf8) {
  std::wstring wide;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
    unsigned code = length == 1 ? byte : length == 2 ? byte & 0x1Fu : byte & 0x0Fu;
    for (std::size_t next = 1; next < length; ++next) code = (code << 6) | (static_cast<unsigned char>(utf8[at + next]) & 0x3Fu);
    wide += static_cast<wchar_t>(code);
    at += length;
  }
  return wide;
}

TEST(WindowsTerminalProbeTest, EscapeSequencesOnlyWhereTheConsoleDrawsThemItsModeAndCursorPutBackEitherWay) {
  struct Case {
    const char* name;
    Sequences sequences;
    COORD cursor;
    bool drawn;
  };
  const Case kCases[] = {
      {"mode refused", Sequences::kModeRefused, {2, 110}, false},
      {"printed", Sequences::kPrinted, {2, 110}, false},
      {"printed, the cursor in the window's first cell", Sequences::kPrinted, {0, 100}, false},
      {"drawn", Sequences::kDrawn, {2, 110}, true},
      {"drawn, the cursor in the window's first cell", Sequences::kDrawn, {0, 100}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeConsole console(c.sequences);
    console.cursor_position = c.cursor;
    const DWORD mode = console.output_mode;
    const std::optional<DWORD> terminal_mode = ProbeVirtualTerminal(console.output, console);
    EXPECT_EQ(terminal_mode.has_value(), c.drawn);
    if (terminal_mode) {
      EXPECT_EQ(*terminal_mode, mode | kTerminalBits);
    }
    EXPECT_EQ(console.output_mode, mode);
    EXPECT_EQ(console.cursor_position.X, c.cursor.X);
    EXPECT_EQ(console.cursor_position.Y, c.cursor.Y);
  }
}

TEST(WindowsTerminalProbeTest, TheScreenTakesTheEscapeSequencePathOnlyWhereTheyAreDrawn) {
  for (const Sequences sequences : {Sequences::kModeRefused, Sequences::kPrinted, Sequences::kDrawn}) {
    FakeConsole console(sequences);
    const std::unique_ptr<ConsoleOutput> screen =
        MakeWindowsScreen(console.output, std::make_unique<WindowsKeyboard>(console.input), console);
    if (sequences == Sequences::kDrawn) {
      EXPECT_NE(dynamic_cast<WindowsTerminalOutput*>(screen.get()), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<WindowsConsoleOutput*>(screen.get()), nullptr);
      EXPECT_EQ(console.colour_table_sets, 0) << "the cell path went through the fake";
    }
  }
}

// A run on the escape-sequence path, beside a presenter fed the same frames.
class WindowsTerminalOutputTest : public ::testing::Test {
 protected:
  void Start() {
    output_ = std::make_unique<WindowsTerminalOutput>(console_.output, std::make_unique<WindowsKeyboard>(console_.input),
                                                      console_.output_mode | kTerminalBits, console_, stop_);
  }
  // One frame on both; what the console got for it.
  std::wstring Frame(const CursorState& cursor = {1, 1, false}) {
    console_.written.clear();
    output_->Present(screen_, cursor);
    expected_ = Wide(reference_.Frame(screen_, cursor));
    return console_.written;
  }

  FakeConsole console_{Sequences::kDrawn};
  const DWORD output_mode_ = console_.output_mode;
  const DWORD input_mode_ = console_.input_mode;
  files::WindowsStopPolicy stop_{[] { return false; }};
  std::unique_ptr<WindowsTerminalOutput> output_;
  TextScreen screen_;
  Presenter reference_{TerminalCapabilities{ColorForm::kTrueColor, GlyphForm::kUtf8}};
  std::wstring expected_;
};

TEST_F(WindowsTerminalOutputTest, FramesAreThePresentersIn24BitColourAndUtf16AndTheConsoleIsHandedBack) {
  Start();
  EXPECT_EQ(console_.output_mode, output_mode_ | kTerminalBits);
  EXPECT_EQ(console_.input_mode, input_mode_ | ENABLE_WINDOW_INPUT) << "resizes among the input events";

  // The first clear, then a box corner in yellow on blue.
  output_->ScreenCleared(0x07);
  reference_.ClearTerminal(0x07);
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) screen_.At(row, col) = Cell{' ', 0x07};
  }
  screen_.At(1, 1) = Cell{0xC9, 0x1E};
  const std::wstring first = Frame();
  EXPECT_EQ(first, expected_);
  EXPECT_NE(first.find(L"\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[2J"), std::wstring::npos) << "cleared in VGA grey";
  EXPECT_NE(first.find(L"\x1b[0;38;2;255;255;85;48;2;0;0;170m\u2554"), std::wstring::npos);
  EXPECT_EQ(Frame(), L"") << "nothing changed, nothing written";
  screen_.At(3, 5) = Cell{'x', 0x4F};
  EXPECT_EQ(Frame(), expected_);

  // A window that changes size is cleared and painted anew; nothing of the console is resized.
  console_.window = SMALL_RECT{0, 100, 99, 129};
  reference_.Resize(30, 100);
  const std::wstring resized = Frame();
  EXPECT_EQ(resized, expected_);
  EXPECT_NE(resized.find(L"\x1b[2J"), std::wstring::npos);
  EXPECT_EQ(console_.colour_table_sets, 0);
  EXPECT_EQ(console_.window_sets, 0);

  // The hand-back: attributes reset, the cursor shown where the console cursor stands, then the
  // modes, the cursor and the attribute as they were.
  const CursorState cursor{20, 1, false};
  Frame(cursor);
  console_.cursor = CONSOLE_CURSOR_INFO{1, FALSE};
  console_.attribute = 0x4F;
  console_.written.clear();
  output_->HandBack();
  EXPECT_EQ(console_.written, Wide(reference_.Restore(cursor)));
  EXPECT_TRUE(console_.written.ends_with(L"\x1b[20;1H\x1b[?25h"));
  EXPECT_EQ(console_.output_mode, output_mode_);
  EXPECT_EQ(console_.input_mode, input_mode_);
  EXPECT_EQ(console_.cursor.dwSize, 25U);
  EXPECT_EQ(console_.cursor.bVisible, TRUE);
  EXPECT_EQ(console_.attribute, 0x1E);
  // Nothing goes out after it.
  console_.written.clear();
  screen_.At(1, 1) = Cell{'y', 0x07};
  output_->Present(screen_, cursor);
  output_.reset();
  EXPECT_EQ(console_.written, L"");
}

TEST_F(WindowsTerminalOutputTest, AfterAStopTheCursorGoesBelowThePicture) {
  Start();
  screen_.At(25, 80) = Cell{'z', 0x07};
  Frame({12, 40, false});
  stop_.OnConsoleEvent(CTRL_C_EVENT);
  console_.written.clear();
  output_.reset();
  EXPECT_EQ(console_.written, Wide(reference_.RestoreBelowPicture()));
  EXPECT_TRUE(console_.written.ends_with(L"\x1b[25;1H\n\x1b[?25h")) << "a line feed from the window's last row";
  EXPECT_EQ(console_.output_mode, output_mode_);
}

TEST_F(WindowsTerminalOutputTest, NothingPaintedNothingButTheModesToHandBack) {
  Start();
  output_.reset();
  EXPECT_EQ(console_.written, L"");
  EXPECT_EQ(console_.output_mode, output_mode_);
  EXPECT_EQ(console_.input_mode, input_mode_);
}

}  // namespace
}  // namespace quentix::console
