#pragma once

#include "console/terminal_capabilities.h"

namespace quentix::console {

// What this process's terminal takes, from COLORTERM, TERM and the character set of the
// locale the environment names. The program's own locale is left as it was.
TerminalCapabilities ReadTerminalCapabilities();

}  // namespace quentix::console
