#pragma once

#include <string_view>

namespace quentix {

// The line a failed run writes in a console that closes with it, before it waits for a key.
inline constexpr std::string_view kCloseWindowLine = "Press any key to close this window.";

// Whether the console the screen is shown in closes when the program ends, and with it the
// failure screen and the report below it: on Windows, a console that is the program's alone
// (it was double-clicked in Explorer, or a file was dropped on it). Never on a POSIX host,
// whose terminals outlive their programs. Each host gives it in its own file.
bool ConsoleClosesWithProgram();

// Writes kCloseWindowLine below what the run left in the console and waits for a key going
// down from then on, or a stop. The key is left in the console's input.
void WaitForKeyBeforeConsoleCloses();

}  // namespace quentix
