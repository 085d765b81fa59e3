#include "quentix/closing_console.h"

namespace quentix {

// A terminal stays open after its program: what the run left there can be read at leisure.
bool ConsoleClosesWithProgram() { return false; }

void WaitForKeyBeforeConsoleCloses() {}

}  // namespace quentix
