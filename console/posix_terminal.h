#pragma once

#include <memory>

#include "console/console_output.h"

namespace quentix::console {

// Whether the screen can be shown: standard output is a terminal, and one that can place the
// cursor (TERM is not "dumb").
bool CanShowScreen();

// The console output for this process: where the screen can be shown, the terminal (cells as
// glyphs with colours, at most about 60 frames a second, the key taken from the keyboard's
// terminal); else the plain stream of the texts written, each line end as CR LF, and no key
// wait. Destroying it hands the terminal back: attributes reset, the cursor shown where the
// console left it, echo and line mode as they were.
std::unique_ptr<ConsoleOutput> MakeProcessOutput();

// The process's console output for the length of a scope; the process's signal policy
// (files::InstallSignalPolicy) is set before one is made. The terminal is handed back when the session ends, on every way out of the scope. A Console
// presents its last picture when it is destroyed, so declare the Console after the session:
//   TerminalSession session;  TextScreen screen;  Console console(screen, session.output());
class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  ConsoleOutput& output() { return *output_; }
  // Whether the screen is shown in the terminal on standard output, not redirected.
  bool shows_screen() const { return shows_screen_; }

 private:
  std::unique_ptr<ConsoleOutput> output_;
  bool shows_screen_ = false;
};

}  // namespace quentix::console
