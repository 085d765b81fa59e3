#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/pty/pty_session.h"
#include "tests/pty/terminal_handed_back.h"
#include "tests/screens/expected_screens.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// ANSI numbers the colours with red and blue swapped against the PC's order.
int AnsiColor(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Succeeds when the emulator shows every cell of the expected screen, down to `last_row`:
// glyph, foreground, background and blink.
::testing::AssertionResult TerminalShows(const pty::PtySession& session, const console::TextScreen& expected,
                                         int last_row = console::kRows) {
  std::string report;
  for (int row = 1; row <= last_row; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      const console::Cell want = expected.At(row, col);
      const pty::PtyCell got = session.Cell(row, col);
      const char32_t glyph = console::Cp437Glyph(want.ch);
      const int fg = AnsiColor(want.attr & 0x0F);
      const int bg = AnsiColor((want.attr >> 4) & 0x07);
      const bool blink = (want.attr & 0x80) != 0;
      if (got.glyph == glyph && got.fg == fg && got.bg == bg && got.blink == blink) continue;
      char line[160];
      std::snprintf(line, sizeof line,
                    "row %d, first at column %d: expected U+%04X fg %d bg %d, got U+%04X fg %d "
                    "bg %d\n",
                    row, col, static_cast<unsigned>(glyph), fg, bg,
                    static_cast<unsigned>(got.glyph), got.fg, got.bg);
      report += line;
      report += "  expected |" + RowGlyphs(expected, row) + "|\n";
      report += "  terminal |" + session.RowText(row) + "|\n";
      break;
    }
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal differs:\n" << report;
}

// The example's configuration and caller log, copied where the configuration expects them.
void CopyExamples(const ScopedTempDir& dir) {
  const fs::path examples = fs::path(QUENTIX_SOURCE_DIR) / "examples";
  fs::create_directory(dir.path() / "examples");
  for (const char* name : {"NODE1.CNF", "CALLER1"}) {
    fs::copy_file(examples / name, dir.path() / "examples" / name);
  }
}

// The completion window over the last call of examples/CALLER1: WINIFRED CASTELLANO, 35
// minutes, 11-05-93 from 07:30 to 08:05, on node 1 of the configuration's 555-0100.
GoldenScreen ExampleCompletionScreen() {
  GoldenScreen g = ExpectedProgressScreen();
  g.Put(17, 24, "11-05-93", kValueText);
  g.Put(17, 51, "07:30", kValueText);
  g.Put(12, 45, "555-0100", kValueText);
  g.Put(7, 21, std::string(25, ' '), kValueText);
  g.Put(7, 21, "WINIFRED CASTELLANO", kValueText);
  // " 35 ", and columns 32-33 blank from the padding of the shorter values after " 1047 ".
  g.Put(12, 28, " 35   ", kValueText);
  g.Put(22, 24, "11-05-93", kValueText);
  g.Put(22, 51, "08:05", kValueText);
  AddCompletion(g, "1");
  return g;
}

TEST(EndToEndTest, ExampleRunShowsTheCompletionWindowAndLeavesTheKey) {
  ScopedTempDir dir;
  CopyExamples(dir);
  // The shell reads the key after quentix has ended, into a file, so nothing else is written
  // to the terminal; a key that was taken away leaves the read waiting until its timeout.
  pty::PtyOptions options;
  options.working_dir = dir.path().string();
  pty::PtySession session({"/bin/sh", "-c",
                           "\"$0\" examples/NODE1.CNF; echo $? >status; "
                           "timeout --foreground 10 dd bs=1 count=1 of=key 2>/dev/null",
                           QUENTIX_BINARY},
                          options);

  const GoldenScreen golden = ExampleCompletionScreen();
  const bool shown = session.WaitFor([&] { return TerminalShows(session, golden.screen()); }, 30s);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(TerminalShows(session, golden.screen()));
  EXPECT_FALSE(session.cursor().visible);

  ASSERT_TRUE(session.PressKeyInKeyWait("x", 30s));
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_EQ(dir.ReadFile("status"), "0\n");
  EXPECT_EQ(dir.ReadFile("key"), "x");
  // The cleared screen is handed back in the terminal's own colours, not as a black block.
  int coloured = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      const pty::PtyCell cell = session.Cell(row, col);
      if (cell.glyph != U' ' || cell.fg != -1 || cell.bg != -1) ++coloured;
    }
  }
  EXPECT_EQ(coloured, 0) << "cells not blank in the default colours";
  EXPECT_EQ(session.cursor().row, 1);
  EXPECT_EQ(session.cursor().col, 1);
}

// The help text stays, on the background of the moment of failure; below it the terminal is
// handed back cleared in its own colours, where the prompt (and standard error's lines) follow.
TEST(EndToEndTest, FailureLeavesTheHelpTextAndClearsBelowItInTheTerminalsOwnColours) {
  struct Case {
    const char* name;
    const char* configuration;  // NODE1.CNF, when there is one
    int status;
    console::Attribute cleared;
  };
  const Case kCases[] = {
      {"missing configuration file", nullptr, 53, 0x07},
      // The log ends right after a "Minutes Used:" line, before any call: the screen is blue.
      {"log cut short", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n", 62, 0x1E},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    if (c.configuration != nullptr) {
      dir.WriteFile("NODE1.CNF", c.configuration);
      dir.WriteFile("CALLER1", "11-02-93 (17:41) (1) OTIS PELLINGHAM (2400) (G) MARLOW CREEK, OH\r\n"
                               "      Minutes Used: 12\r\n");
    }
    pty::PtyOptions options;
    options.working_dir = dir.path().string();
    // Standard error goes to a file: what the program says there is another test's.
    pty::PtySession session({"/bin/sh", "-c", "exec \"$0\" NODE1.CNF 2>stderr", QUENTIX_BINARY}, options);

    ASSERT_TRUE(session.WaitForExit(30s));
    EXPECT_EQ(session.exit_code(), c.status);
    EXPECT_TRUE(TerminalShows(session, ExpectedFailureScreen(c.cleared).screen(), 19));
    int coloured = 0;
    for (int row = 20; row <= console::kRows; ++row) {
      for (int col = 1; col <= console::kCols; ++col) {
        const pty::PtyCell cell = session.Cell(row, col);
        if (cell.glyph != U' ' || cell.fg != -1 || cell.bg != -1) ++coloured;
      }
    }
    EXPECT_EQ(coloured, 0) << "cells below the help text not blank in the default colours";
    EXPECT_TRUE(pty::TerminalHandedBack(session, 20, 1));
  }
}

}  // namespace
}  // namespace quentix::testing
