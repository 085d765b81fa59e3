#pragma once

#include <memory>

#include "console/console_output.h"

namespace quentix::console {

// Installs the process's signal handlers (once): SIGINT, SIGTERM and SIGHUP are only recorded
// (see PendingStopSignal) and end a key wait early; SIGWINCH and SIGCONT repaint the terminal
// at the next frame (after a continue also the terminal mode is set again); SIGTSTP (Ctrl-Z)
// hands the terminal back while the process is stopped, then repaints; SIGSEGV, SIGABRT,
// SIGBUS and SIGFPE hand the terminal back at once and then take their course; SIGPIPE and
// SIGXFSZ are ignored, so a closed output or a file-size limit fails a write instead of killing the run.
void InstallSignalHandlers();

// 0, or the number of the first stop signal (SIGINT, SIGTERM, SIGHUP) received. The run loop
// polls it between steps and ends with status 128 + the number.
int PendingStopSignal();

// The console output for this process: the terminal when standard output is one (cells as
// UTF-8 glyphs with ANSI colours, at most about 60 frames a second), else the plain stream of
// the texts written, each line end as CR LF. Destroying it hands the terminal back: attributes
// reset, the cursor shown where the console left it, echo and line mode as they were.
std::unique_ptr<ConsoleOutput> MakeProcessOutput();

// The process's console output for the length of a scope, with the signal handlers installed.
// The terminal is handed back when the session ends, on every way out of the scope. A Console
// presents its last picture when it is destroyed, so declare the Console after the session:
//   TerminalSession session;  TextScreen screen;  Console console(screen, session.output());
class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  ConsoleOutput& output() { return *output_; }
  // Whether the screen is shown in a terminal (standard output is one), not redirected.
  bool shows_screen() const { return shows_screen_; }

 private:
  std::unique_ptr<ConsoleOutput> output_;
  bool shows_screen_ = false;
};

}  // namespace quentix::console
