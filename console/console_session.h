#pragma once

#include <memory>

#include "console/console_output.h"

namespace quentix::console {

// The screen's place on this host for the length of a run: the terminal or console on
// standard output where the screen can be shown there, else the plain stream of the texts
// written to standard output. Destroying the output hands the terminal back: attributes
// reset, the cursor shown, the keyboard's mode as it was. The process's stop policy
// (files::InstallStopPolicy) is set before one is opened.
struct ConsoleSession {
  std::unique_ptr<ConsoleOutput> output;
  // Whether someone sees the screen: then windows grow at the display clock's pace.
  bool shows_screen = false;
};

ConsoleSession OpenConsoleSession();

}  // namespace quentix::console
