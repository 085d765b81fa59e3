#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A pseudo-terminal harness for end-to-end tests: runs a program on a new pseudo-terminal of a
// given size, feeds everything it writes into a real terminal emulator (libvterm), and lets the
// test look at the emulator's screen, send keys, signal the program and read its exit status.
//
//   quentix::pty::PtyOptions options;  // 25 x 80 unless set
//   options.working_dir = dir.path();
//   quentix::pty::PtySession session({QUENTIX_BINARY, "node1.cnf"}, options);
//   ASSERT_TRUE(session.WaitForText("Merge", 10s));
//   session.SendKeys("x");
//   ASSERT_TRUE(session.WaitForExit(10s));
//   EXPECT_EQ(session.exit_code(), 0);
//   EXPECT_TRUE(session.cursor().visible);
//
// Rows and columns count from 1. Output is taken in only while a Pump/WaitFor* call runs.
namespace quentix::pty {

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  // Extra environment entries "NAME=value" on top of the test's own environment. Unless they
  // name a locale (LANG, LC_ALL, LC_CTYPE) the program runs in a UTF-8 locale; TERM is
  // xterm-16color and COLORTERM and the terminals' own variables (XTERM_VERSION, VTE_VERSION, TMUX ...) unset
  // unless named, so it sends the 16 ANSI colours, whatever the tests run in.
  std::vector<std::string> env;
  // When set, the program's standard input is this file instead of the pseudo-terminal.
  std::string stdin_path;
  // When set, the program starts in this directory.
  std::string working_dir;
  // When set, the program runs as a shell runs a job: in a process group of its own, in the
  // terminal's foreground, beside a stand-in for the shell that waits for it and ends as it
  // ends. Only so does Ctrl-Z stop it: the group of a lone session leader is orphaned, and the
  // system discards the stop signals of the keyboard for such a group.
  bool job_control = false;
  // When set, the program may dump core (in its working directory, as the system's pattern
  // says); otherwise its core size limit is 0, so a test that ends it by a signal leaves none.
  bool core_dumps = false;
};

// One cell of the emulator's screen.
struct PtyCell {
  char32_t glyph = U' ';  // an empty cell reads as a blank
  int fg = -1;            // palette index 0-15 in ANSI order (1 red, 4 blue, 9 bright red...)
  int bg = -1;            // or 16-255, or -1 for the terminal's default colour, -2 for RGB
  int fg_rgb = -1;        // 0xRRGGBB when the colour came as 24-bit RGB, else -1
  int bg_rgb = -1;
  bool blink = false;
};

struct PtyCursor {
  int row = 1;
  int col = 1;
  bool visible = true;
};

// The line discipline's mode of the pseudo-terminal as it is now.
struct PtyMode {
  bool canonical = true;
  bool echo = true;
};

class PtySession {
 public:
  // Starts argv[0] (a path) with the arguments argv[1...]; throws std::runtime_error if the
  // pseudo-terminal or the process cannot be made.
  explicit PtySession(const std::vector<std::string>& argv, const PtyOptions& options = {});
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Takes in what the program wrote, waiting up to `timeout` for the first bytes.
  void Pump(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  // Takes in output until `condition` holds (true) or the timeout has passed (false).
  bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
  // Waits until the UTF-8 text stands somewhere on one row of the screen.
  bool WaitForText(std::string_view utf8, std::chrono::milliseconds timeout);
  // Waits until the program has ended and all its output is taken in.
  bool WaitForExit(std::chrono::milliseconds timeout);

  // Types bytes at the terminal, as a user's keys would.
  void SendKeys(std::string_view bytes);
  // Types `key` once the program waits for a key (line mode off) and waits for the wait to end.
  // A key that lands in the instant before the wait has counted its type-ahead is type-ahead
  // itself and rightly does not end the wait; then the key is typed again. False on timeout.
  bool PressKeyInKeyWait(std::string_view key, std::chrono::milliseconds timeout);
  // Sends a signal to the program (under job control, to the job's process group).
  void Signal(int sig);
  // Whether the program is stopped now (under job control, the job).
  bool Stopped() const;
  // Changes the terminal's size; the program receives SIGWINCH.
  void Resize(int rows, int cols);

  PtyCell Cell(int row, int col) const;
  // The glyphs of one row (all columns) as UTF-8.
  std::string RowText(int row) const;
  // Whether the UTF-8 text stands somewhere on one row.
  bool ScreenContains(std::string_view utf8) const;
  PtyCursor cursor() const;
  // The terminal's current attributes: what text written next would get.
  PtyCell pen() const;
  PtyMode mode() const;
  // Sets line mode and echo, as another program on the same terminal might.
  void SetMode(const PtyMode& mode);
  // Every byte the program wrote to the terminal so far.
  const std::string& output() const;

  int rows() const;
  int cols() const;
  int pid() const;
  bool exited() const;
  // The exit status when the program ended by exit, else -1.
  int exit_code() const;
  // The signal that ended the program, else 0.
  int term_signal() const;
  // Whether the signal that ended the program made a core dump.
  bool core_dumped() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quentix::pty
