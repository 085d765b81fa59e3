// The console on a real pseudo-terminal, read back through a terminal emulator.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/cp437.h"
#include "tests/console/show_script.h"
#include "tests/pty/pty_session.h"
#include "tests/pty/terminal_handed_back.h"
#include "tests/support/fake_console_output.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::console {
namespace {

using namespace std::chrono_literals;
using pty::PtyOptions;
using pty::PtySession;

constexpr auto kTimeout = 20s;

// The emulator's palette index of a PC colour (PC 1 blue is ANSI 4, PC 9 is bright ANSI 12...).
int AnsiIndex(int pc_color) {
  constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pc_color & 7)] + (pc_color & 8);
}

// The screen the show script leaves, computed on the cell model alone.
TextScreen ShowScreen() {
  TextScreen screen;
  testing::FakeConsoleOutput output;
  Console console(screen, output);
  testing::RunShowScript(console);
  return screen;
}

// Compares the emulator's cells with the TextScreen where both exist; reports the first misses.
::testing::AssertionResult MatchesScreen(const PtySession& session, const TextScreen& screen) {
  int misses = 0;
  std::string report;
  for (int row = 1; row <= std::min(kRows, session.rows()); ++row) {
    for (int col = 1; col <= std::min(kCols, session.cols()); ++col) {
      const Cell& want = screen.At(row, col);
      const pty::PtyCell got = session.Cell(row, col);
      const bool same = got.glyph == Cp437Glyph(want.ch) && got.fg == AnsiIndex(want.attr & 0x0F) &&
                        got.bg == AnsiIndex((want.attr >> 4) & 0x07) &&
                        got.blink == ((want.attr & 0x80) != 0);
      if (!same && ++misses <= 5) {
        report += " (" + std::to_string(row) + "," + std::to_string(col) + "): glyph U+" +
                  std::to_string(static_cast<unsigned>(got.glyph)) + " fg " +
                  std::to_string(got.fg) + " bg " + std::to_string(got.bg) + " want code " +
                  std::to_string(want.ch) + " attr " + std::to_string(want.attr) + ";";
      }
    }
  }
  if (misses == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << misses << " cells differ:" << report;
}

// The length of the renderer's own sequence at the start of `s` (cursor move, colours, cursor
// hide/show, erase display), or 0 when it is anything else.
std::size_t RendererSequenceLength(std::string_view s) {
  for (std::string_view fixed : {"\x1b[?25l", "\x1b[?25h", "\x1b[2J"}) {
    if (s.starts_with(fixed)) return fixed.size();
  }
  if (!s.starts_with("\x1b[")) return 0;
  std::size_t i = 2;
  const auto number = [&] {
    const std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  };
  if (!number()) return 0;
  if (s.substr(2, 2) == "0;" || s.substr(2, 2) == "0m") {  // colours: 0;fg;bg[;5]m or 0m
    while (i < s.size() && s[i] == ';') {
      ++i;
      if (!number()) return 0;
    }
    return i < s.size() && s[i] == 'm' ? i + 1 : 0;
  }
  if (i >= s.size() || s[i] != ';') return 0;  // cursor move: row;colH
  ++i;
  if (!number()) return 0;
  return i < s.size() && s[i] == 'H' ? i + 1 : 0;
}

// Checks that the terminal received nothing but UTF-8 text, the renderer's own sequences and
// BEL. Returns the number of BELs, or -1 after reporting a foreign byte. With `cut`, the bytes
// may end inside a sequence or character, as a frame a signal cut short does.
int CheckWholeBytes(std::string_view bytes, bool cut) {
  int bells = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) {
      const std::size_t length = RendererSequenceLength(bytes.substr(i));
      if (length == 0 && cut && bytes.find('\x1b', i + 1) == std::string_view::npos) break;
      if (length == 0) {
        ADD_FAILURE() << "foreign escape sequence at byte " << i;
        return -1;
      }
      i += length;
    } else if (byte == 0x07) {
      ++bells;
      ++i;
    } else if (byte < 0x20 || byte == 0x7f) {
      ADD_FAILURE() << "control byte " << int{byte} << " at byte " << i;
      return -1;
    } else {
      // One UTF-8 character; no C1 control may hide in it.
      const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      std::uint32_t u = length == 1 ? byte : byte & (0x7Fu >> length);
      for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
        u = (u << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
      }
      if (u >= 0x80 && u < 0xA0) {
        ADD_FAILURE() << "C1 control at byte " << i;
        return -1;
      }
      i += length;
    }
  }
  return bells;
}

// The check over all the terminal received. One CAN may come, just before the hand-back: the
// program sends it when a signal cut a frame short, to end the sequence the cut left open. The
// hand-back after a stop may end in one line feed before the cursor is shown (the terminal may
// add its CR): it scrolls the picture up to give the prompt a line of its own.
int CheckRendererBytesOnly(std::string_view bytes) {
  std::string without_scroll;
  for (const std::string_view scrolled_end : {"\r\n\x1b[?25h", "\n\x1b[?25h"}) {
    if (!bytes.ends_with(scrolled_end)) continue;
    without_scroll = std::string(bytes.substr(0, bytes.size() - scrolled_end.size())) + "\x1b[?25h";
    bytes = without_scroll;
    break;
  }
  const std::size_t cancel = bytes.find('\x18');
  if (cancel == std::string_view::npos) return CheckWholeBytes(bytes, false);
  if (bytes.substr(cancel + 1, 1) != "\x1b") {
    ADD_FAILURE() << "a CAN at byte " << cancel << " not followed by the hand-back";
    return -1;
  }
  const int before = CheckWholeBytes(bytes.substr(0, cancel), true);
  const int after = CheckWholeBytes(bytes.substr(cancel + 1), false);
  return before < 0 || after < 0 ? -1 : before + after;
}

TEST(RendererBytesCheck, TellsTheRenderersSequencesFromForeignOnes) {
  EXPECT_EQ(CheckRendererBytesOnly(
                "\x1b[?25l\x1b[1;1H\x1b[0;37;40m\u2554x\x1b[0;31;44;5m\a\x1b[0m\x1b[2J"),
            1);
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\x1b[31m"), "foreign escape");
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\x1b]0;t\a"), "foreign escape");
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\rb"), "control byte 13");
  EXPECT_EQ(CheckRendererBytesOnly("a\x1b[0m\x1b[25;1H\r\n\x1b[?25h"), 0);
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\r\n\x1b[?25hb"), "control byte 13");
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\u009b"), "C1 control");
  // A frame cut inside a sequence, then CAN and the hand-back; a CAN anywhere else is foreign.
  EXPECT_EQ(CheckRendererBytesOnly("a\x1b[3\x18\x1b[0m"), 0);
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\x18" "b"), "not followed by the hand-back");
  EXPECT_NONFATAL_FAILURE(CheckRendererBytesOnly("a\x1b[3\x18\x1b[0m\x18\x1b[0m"), "control byte 24");
}

TEST(TerminalTest, ShowsGlyphsAndColoursCellByCellAndHandsTheTerminalBack) {
  PtySession session({QUENTIX_CONSOLE_DRIVER, "show"});
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(MatchesScreen(session, ShowScreen()));

  // Independent of the tables: what a reader of the terminal sees.
  const pty::PtyCell yellow = session.Cell(2, 3);
  EXPECT_EQ(yellow.glyph, U'Y');
  EXPECT_EQ(yellow.fg, 11);
  EXPECT_EQ(yellow.bg, 4);
  const pty::PtyCell blinking = session.Cell(2, 18);
  EXPECT_EQ(blinking.glyph, U'b');
  EXPECT_EQ(blinking.fg, 9);
  EXPECT_EQ(blinking.bg, 2);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(session.Cell(4, 14).bg, 1) << "background 12 counts as 4, red";
  EXPECT_TRUE(session.RowText(6).starts_with("╔══╗ │─┼░▒▓█ ☺☻♥♦♣♠◘♫☼►◄↕‼¶§▬↨↑↓→←⌂ Ç¢απ±■\u00A0 | "))
      << session.RowText(6);
  EXPECT_TRUE(session.RowText(10).starts_with("A←[2JB←]0;titleC ")) << session.RowText(10);
  EXPECT_TRUE(session.RowText(11).starts_with("D◘E←[31mF←cG¢2J♫H←[?1049h←[?25h←[HI ⌂←(0J←[5n "))
      << session.RowText(11);
  EXPECT_TRUE(session.RowText(25).ends_with("-32768     ")) << session.RowText(25);
  EXPECT_EQ(session.Cell(25, 70).bg, 4);

  EXPECT_TRUE(pty::TerminalHandedBack(session, testing::kShowCursorRow, testing::kShowCursorCol));
  EXPECT_EQ(CheckRendererBytesOnly(session.output()), 1) << "one BEL, for the code 7";
  EXPECT_EQ(session.output().find("\x1b[?1049"), std::string::npos) << "no alternate screen";
}

TEST(TerminalTest, LargerTerminalShowsTopLeftSmallerWhatFitsAndResizeRepaints) {
  PtyOptions small;
  small.rows = 12;
  small.cols = 40;
  PtySession session({QUENTIX_CONSOLE_DRIVER, "show-wait"}, small);
  const TextScreen screen = ShowScreen();
  ASSERT_TRUE(session.WaitFor([&] { return MatchesScreen(session, screen); }, kTimeout))
      << MatchesScreen(session, screen).message();

  session.Resize(30, 100);
  ASSERT_TRUE(session.WaitFor([&] { return MatchesScreen(session, screen); }, kTimeout))
      << MatchesScreen(session, screen).message();
  for (int row = 1; row <= 30; ++row) {
    for (int col = row > kRows ? 1 : kCols + 1; col <= 100; ++col) {
      ASSERT_EQ(session.Cell(row, col).glyph, U' ') << row << "," << col;
    }
  }
  ASSERT_TRUE(session.WaitFor([&] { return !session.mode().canonical; }, kTimeout));
  session.SendKeys("q");
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(CheckRendererBytesOnly(session.output()), 1);
}

TEST(KeyWaitTest, KeyTypedDuringTheWaitEndsItAndStaysReadable) {
  PtySession session({QUENTIX_CONSOLE_DRIVER, "wait"});
  ASSERT_TRUE(session.WaitForText("WAITING", kTimeout));
  ASSERT_TRUE(session.WaitFor([&] { return !session.mode().canonical; }, kTimeout));
  EXPECT_FALSE(session.mode().echo);
  session.SendKeys("k");
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(session.ScreenContains("DONE"));
  EXPECT_TRUE(session.ScreenContains("GOT 6B ")) << session.RowText(3);
  EXPECT_TRUE(session.mode().canonical);
  EXPECT_TRUE(session.mode().echo);
}

TEST(KeyWaitTest, KeysTypedBeforeTheWaitDoNotEndIt) {
  PtySession session({QUENTIX_CONSOLE_DRIVER, "wait-typeahead"});
  ASSERT_TRUE(session.WaitForText("READY", kTimeout));
  session.SendKeys("x\r");
  ASSERT_TRUE(session.WaitForText("WAITING", kTimeout));
  ASSERT_TRUE(session.WaitFor([&] { return !session.mode().canonical; }, kTimeout));
  session.Pump(500ms);
  EXPECT_FALSE(session.exited());
  EXPECT_FALSE(session.ScreenContains("DONE")) << "the old keys ended the wait";
  session.SendKeys("y");
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(session.ScreenContains("GOT 78 0A 79 ")) << "nothing read, nothing flushed";
}

// A key pressed as soon as the picture shows, before the wait has looked at the keyboard, is
// the key the wait is for, not one typed ahead.
TEST(KeyWaitTest, KeyPressedTheMomentThePictureAppearsEndsTheWait) {
  PtySession session({QUENTIX_CONSOLE_DRIVER, "wait-key-at-picture"});
  ASSERT_TRUE(session.WaitForText("WAITING", kTimeout));
  session.SendKeys("k");
  ASSERT_TRUE(session.WaitForExit(kTimeout)) << "the key was taken for one typed ahead";
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(session.ScreenContains("DONE"));
}

TEST(KeyWaitTest, StandardInputNotTheTerminalWaitsForTheKeyOnTheControllingTerminal) {
  PtyOptions no_keyboard;
  no_keyboard.stdin_path = "/dev/null";
  PtySession session({QUENTIX_CONSOLE_DRIVER, "wait"}, no_keyboard);
  ASSERT_TRUE(session.WaitForText("WAITING", kTimeout));
  ASSERT_TRUE(session.WaitFor([&] { return !session.mode().canonical; }, kTimeout))
      << "the wait takes the terminal's keys";
  session.Pump(300ms);
  EXPECT_FALSE(session.exited()) << "the end of standard input does not end the wait";
  session.SendKeys("k");
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(session.ScreenContains("DONE"));
  EXPECT_TRUE(pty::TerminalHandedBack(session));
}

TEST(RedirectedOutputTest, WritesTheRawTextsWithCrLfLineEndsOnly) {
  testing::ScopedTempDir dir;
  const std::string out = (dir.path() / "out").string();
  const std::string command =
      std::string(QUENTIX_CONSOLE_DRIVER) + " plain > '" + out + "' < /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dir.ReadFile("out"), "Hello 42 \r\n" + std::string("\x1b[2J\x07\x00\xC9", 6) +
                                     "\r\n-32768 " + std::string(100, 'x') + "\r\nend");
}

// The column after the last text on a row, where the console's cursor stands after writing it.
int ColumnAfterText(const PtySession& session, int row) {
  int last = 0;
  for (int col = 1; col <= kCols; ++col) {
    if (session.Cell(row, col).glyph != U' ') last = col;
  }
  return last + 1;
}

TEST(StopSignalTest, StopsWithStatus128PlusSignalAndHandsTheTerminalBack) {
  struct Case {
    const char* mode;
    int sig;
    const char* key;  // typed instead of sending the signal
  };
  const Case kCases[] = {
      {"stop", SIGINT, nullptr},       {"stop", SIGTERM, nullptr},
      {"stop", SIGHUP, nullptr},       {"stop", SIGINT, "\x03"},  // Ctrl-C at the keyboard
      {"stop-wait", SIGTERM, nullptr}, {"stop-wait", SIGINT, "\x03"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.sig));
    PtySession session({QUENTIX_CONSOLE_DRIVER, c.mode});
    ASSERT_TRUE(session.WaitForText("RUNNING", kTimeout));
    const bool loop = std::string(c.mode) == "stop";
    if (loop) {
      EXPECT_TRUE(session.mode().canonical);
      ASSERT_TRUE(session.WaitFor([&] { return ColumnAfterText(session, 3) > 1; }, kTimeout))
          << "the loop is running";
    } else {
      ASSERT_TRUE(session.WaitFor([&] { return !session.mode().canonical; }, kTimeout));
    }
    EXPECT_FALSE(session.mode().echo) << "keys typed during the run are not echoed";
    if (c.key != nullptr) {
      session.SendKeys(c.key);
    } else {
      session.Signal(c.sig);
    }
    ASSERT_TRUE(session.WaitForExit(kTimeout));
    EXPECT_EQ(session.exit_code(), 128 + c.sig);
    // Wherever the console left the cursor, the prompt comes on a new last line, the picture
    // scrolled up by one.
    EXPECT_TRUE(pty::TerminalHandedBack(session, 25, 1));
    EXPECT_GE(CheckRendererBytesOnly(session.output()), 0);
  }
}

TEST(StopSignalTest, AfterAContinueTheModeIsSetAgainAndTheScreenRepainted) {
  PtySession session({QUENTIX_CONSOLE_DRIVER, "stop"});
  ASSERT_TRUE(session.WaitForText("RUNNING", kTimeout));
  // Held still, so no frame overwrites what is typed next.
  session.Signal(SIGSTOP);
  ASSERT_TRUE(session.WaitFor([&] { return session.Stopped(); }, kTimeout));
  // While the program was stopped, a shell turned echo back on and keys scribbled on the screen.
  session.SetMode({true, true});
  session.SendKeys("\r\n$ ");
  ASSERT_TRUE(session.WaitForText("$ ", kTimeout));
  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitFor([&] { return !session.mode().echo; }, kTimeout));
  ASSERT_TRUE(session.WaitFor([&] { return !session.ScreenContains("$ "); }, kTimeout))
      << "repainted after continuing";
  EXPECT_TRUE(session.RowText(1).starts_with("RUNNING "));
  session.Signal(SIGINT);
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 128 + SIGINT);
  EXPECT_TRUE(pty::TerminalHandedBack(session, 25, 1));
}

TEST(StopSignalTest, CtrlZHandsTheTerminalBackWhileStoppedAndTakesItAgainOnContinuing) {
  for (const char* mode : {"stop", "stop-wait"}) {
    SCOPED_TRACE(mode);
    PtyOptions options;
    options.job_control = true;
    PtySession session({QUENTIX_CONSOLE_DRIVER, mode}, options);
    ASSERT_TRUE(session.WaitForText("RUNNING", kTimeout));
    const bool loop = std::string(mode) == "stop";
    if (loop) {
      ASSERT_TRUE(session.WaitFor([&] { return ColumnAfterText(session, 3) > 1; }, kTimeout));
    } else {
      ASSERT_TRUE(session.WaitFor([&] { return !session.mode().canonical; }, kTimeout));
    }
    ASSERT_FALSE(session.cursor().visible);

    session.SendKeys("\x1a");  // Ctrl-Z at the keyboard
    ASSERT_TRUE(session.WaitFor([&] { return session.Stopped(); }, kTimeout)) << "stopped as a job";
    session.Pump(100ms);
    // Handed back with the cursor below the picture, as after a stop: the shell's "Stopped"
    // line and its prompt start on a line of their own (the picture fills this terminal, so
    // that is a new last line).
    const std::string shown_number = session.RowText(3);
    EXPECT_TRUE(pty::TerminalHandedBack(session, 25, 1));
    session.Pump(200ms);
    EXPECT_EQ(session.RowText(3), shown_number) << "nothing runs while stopped";

    // Meanwhile a shell sets a mode of its own, and in the loop's case keys scribble on the
    // screen (in the wait's they would be a key press). Going on, the program takes the
    // terminal again.
    session.SetMode({true, true});
    if (loop) {
      session.SendKeys("\r\n$ ");
      ASSERT_TRUE(session.WaitForText("$ ", kTimeout));
    }
    session.Signal(SIGCONT);
    ASSERT_TRUE(session.WaitFor([&] { return !session.mode().echo && !session.cursor().visible; }, kTimeout));
    ASSERT_TRUE(session.WaitFor([&] { return !session.ScreenContains("$ "); }, kTimeout)) << "repainted";
    EXPECT_TRUE(session.RowText(1).starts_with("RUNNING "));
    EXPECT_FALSE(session.Stopped());
    if (!loop) {
      EXPECT_FALSE(session.mode().canonical) << "still waiting for the key";
    }

    session.Signal(SIGINT);
    ASSERT_TRUE(session.WaitForExit(kTimeout));
    EXPECT_EQ(session.exit_code(), 128 + SIGINT);
    EXPECT_TRUE(pty::TerminalHandedBack(session));
  }
}

TEST(StopSignalTest, CtrlZWhereNoShellCouldContinueTheProgramLetsItRunOn) {
  // A lone session's group is orphaned: the system discards the stop, the run goes on.
  PtySession session({QUENTIX_CONSOLE_DRIVER, "stop"});
  ASSERT_TRUE(session.WaitForText("RUNNING", kTimeout));
  ASSERT_TRUE(session.WaitFor([&] { return ColumnAfterText(session, 3) > 1; }, kTimeout));
  const std::size_t before = session.output().size();
  session.SendKeys("\x1a");
  // First the hand-back, the cursor shown; then the run takes the screen again and goes on.
  std::size_t shown = std::string::npos;
  const auto handed_back = [&] {
    shown = session.output().find("\x1b[?25h", before);
    return shown != std::string::npos;
  };
  ASSERT_TRUE(session.WaitFor(handed_back, kTimeout)) << "handed back";
  session.Pump();
  const std::string number = session.RowText(3);
  const auto taken_again = [&] { return session.output().find("\x1b[?25l", shown) != std::string::npos; };
  EXPECT_TRUE(session.WaitFor(taken_again, kTimeout)) << "the screen taken again";
  ASSERT_TRUE(session.WaitFor([&] { return session.RowText(3) != number; }, kTimeout)) << "runs on";
  EXPECT_FALSE(session.cursor().visible);
  EXPECT_FALSE(session.mode().echo);
  session.Signal(SIGINT);
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 128 + SIGINT);
}

TEST(StopSignalTest, WritesAtMostAboutSixtyFramesASecond) {
  // The driver rewrites a number as fast as it can; only whole frames reach the terminal.
  PtySession session({QUENTIX_CONSOLE_DRIVER, "stop"});
  ASSERT_TRUE(session.WaitForText("RUNNING", kTimeout));
  const auto start = std::chrono::steady_clock::now();
  const std::size_t before = session.output().size();
  session.WaitFor([] { return false; }, 500ms);
  session.Signal(SIGINT);
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  const std::string_view frames = std::string_view(session.output()).substr(before);
  std::size_t moves = 0;
  for (std::size_t at = frames.find("H"); at != std::string::npos; at = frames.find("H", at + 1)) {
    ++moves;
  }
  // Each frame of the number makes one cursor move; allow three per frame at 60 a second.
  EXPECT_LE(moves, static_cast<std::size_t>(elapsed.count() / 16 + 2) * 3)
      << "in " << elapsed.count() << " ms";
  EXPECT_GE(moves, 2u) << "the number is shown while it runs";
}

TEST(StopSignalTest, SignalsThatEndTheProcessHandTheTerminalBackThenTakeTheirCourse) {
  struct Case {
    int sig;
    const char* key;  // typed instead of sending the signal
  };
  const Case kCases[] = {
      {SIGABRT, nullptr}, {SIGQUIT, nullptr}, {SIGQUIT, "\x1c"},  // Ctrl-\ at the keyboard
      {SIGUSR1, nullptr}, {SIGALRM, nullptr}, {SIGXCPU, nullptr},  {SIGRTMIN + 3, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.key != nullptr ? " typed" : ""));
    PtySession session({QUENTIX_CONSOLE_DRIVER, "stop"});
    ASSERT_TRUE(session.WaitForText("RUNNING", kTimeout));
    ASSERT_TRUE(session.WaitFor([&] { return ColumnAfterText(session, 3) > 1; }, kTimeout));
    ASSERT_FALSE(session.cursor().visible);
    if (c.key != nullptr) {
      session.SendKeys(c.key);
    } else {
      session.Signal(c.sig);
    }
    ASSERT_TRUE(session.WaitForExit(kTimeout));
    EXPECT_EQ(session.term_signal(), c.sig);
    EXPECT_TRUE(pty::TerminalHandedBack(session, 25, 1)) << "the cursor below the picture, as after a stop";
    EXPECT_GE(CheckRendererBytesOnly(session.output()), 0);
  }
}

TEST(StopSignalTest, StopEndsAFrameWriteToAStalledTerminalAndTheHandBackFollowsTheCutFrame) {
  testing::ScopedTempDir dir;
  PtyOptions options;
  options.working_dir = dir.path().string();
  PtySession session({QUENTIX_CONSOLE_DRIVER, "flood"}, options);
  ASSERT_TRUE(session.WaitFor([&] { return session.output().size() > 10'000; }, kTimeout));
  // The terminal stops reading: within moments the driver is held in the middle of a frame.
  std::this_thread::sleep_for(300ms);
  const auto stopped = [&] { return std::filesystem::exists(dir.path() / "stopped"); };
  ASSERT_FALSE(stopped());
  session.Signal(SIGINT);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!stopped() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(stopped()) << "the write went on while the terminal took nothing";

  // Reading again, the terminal gets what was under way, cut short where the stop left it,
  // and then the hand-back, which begins by cancelling any sequence a cut left open.
  ASSERT_TRUE(session.WaitForExit(kTimeout));
  EXPECT_EQ(session.exit_code(), 128 + SIGINT);
  EXPECT_TRUE(pty::TerminalHandedBack(session));
  if (const std::size_t cancel = session.output().rfind('\x18'); cancel != std::string::npos) {
    EXPECT_EQ(session.output().substr(cancel + 1, 1), "\x1b") << "the hand-back follows";
  }
}

}  // namespace
}  // namespace quentix::console
