#pragma once

#include <memory>

#include "console/console_output.h"

namespace quentix::console {

// True when standard output is a Windows console (GetConsoleMode answers for it). A file, a
// pipe and the NUL device are not, whatever GetFileType says of them.
bool StandardOutputIsConsole();

// The console output of a Windows program whose screen is not shown: the raw bytes of the
// texts and a CR LF for each line end, written to standard output with WriteFile (no C
// runtime translating line ends), and no key wait. A refused write drops the rest: what the
// screen shows is never a failure of the run.
std::unique_ptr<ConsoleOutput> MakeWindowsRedirectedOutput();

}  // namespace quentix::console
