#pragma once

#include <windows.h>

#include <optional>

#include "console/windows_console_calls.h"

namespace quentix::console {

// Whether the console on `output` draws escape sequences, seen rather than assumed: it must
// take the mode ENABLE_VIRTUAL_TERMINAL_PROCESSING, and a cursor-position sequence written
// then must move its cursor (Windows 10's console and Windows Terminal do; Windows 7 and 8.1
// refuse the mode, the legacy console and wine's take it and print the sequence). The mode
// that draws them, or nothing. Either way the console's mode and its cursor are put back as
// they were; what a console that does not draw the sequence printed stays, for the first clear
// to hide.
std::optional<DWORD> ProbeVirtualTerminal(HANDLE output, const WindowsConsoleCalls& calls = ConsoleCalls());

}  // namespace quentix::console
