#pragma once

#include "console/terminal_capabilities.h"

namespace quentix::console {

// What this process's terminal takes, from the environment's terminal variables and the
// character set of the locale it names. The program's own locale is left as it was.
TerminalCapabilities ReadTerminalCapabilities();

}  // namespace quentix::console
