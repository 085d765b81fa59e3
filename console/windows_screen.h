#pragma once

#include <windows.h>

#include <memory>

#include "console/console_output.h"
#include "console/windows_console_calls.h"
#include "console/windows_keyboard.h"

namespace quentix::console {

// The screen on the Windows console `output`: through escape sequences where the console draws
// them (WindowsTerminalOutput), else as cells (WindowsConsoleOutput, which makes its own calls).
std::unique_ptr<ConsoleOutput> MakeWindowsScreen(HANDLE output, std::unique_ptr<WindowsKeyboard> keyboard,
                                                 const WindowsConsoleCalls& calls = ConsoleCalls());

}  // namespace quentix::console
