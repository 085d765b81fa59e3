#pragma once

#include "console/console.h"
#include "files/text.h"

namespace quentix {

// The help screen every failure ends on: clears the screen in the colours of the moment, then
// writes the nineteen rows that explain the command line and the configuration file. It leaves
// the colours light grey on black and the cursor at row 20, column 1.
void ShowFailureScreen(console::Console& console);

// The report of a failure that came while the failure screen was active: a line naming the
// failure and where it came, "Hit any key to return to system", and the wait for a key.
void ShowPlainReport(console::Console& console, int code, const Text& message, const Text& where);

}  // namespace quentix
