#include "console/windows_screen.h"

#include <optional>
#include <utility>

#include "console/console_host.h"
#include "console/windows_console_output.h"
#include "console/windows_terminal_output.h"
#include "console/windows_terminal_probe.h"

namespace quentix::console {

std::unique_ptr<ConsoleOutput> MakeWindowsScreen(HANDLE output, std::unique_ptr<WindowsKeyboard> keyboard,
                                                 const WindowsConsoleCalls& calls) {
  if (const std::optional<DWORD> terminal_mode = ProbeVirtualTerminal(output, calls)) {
    return std::make_unique<WindowsTerminalOutput>(output, std::move(keyboard), *terminal_mode, calls);
  }
  return std::make_unique<WindowsConsoleOutput>(output, std::move(keyboard));
}

// A file, a pipe and the NUL device are not a console, whatever GetFileType says of them:
// GetConsoleMode answers only for a console.
bool host::CanShowScreen() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::unique_ptr<ConsoleOutput> host::MakeScreenOutput() {
  return MakeWindowsScreen(GetStdHandle(STD_OUTPUT_HANDLE), std::make_unique<WindowsKeyboard>());
}

}  // namespace quentix::console
