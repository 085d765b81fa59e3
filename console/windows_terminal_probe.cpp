#include "console/windows_terminal_probe.h"

#include <string>

namespace quentix::console {

std::optional<DWORD> ProbeVirtualTerminal(HANDLE output, const WindowsConsoleCalls& calls) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!calls.GetMode(output, mode) || !calls.GetScreenBufferInfo(output, before)) return std::nullopt;
  const DWORD terminal_mode = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (!calls.SetMode(output, terminal_mode)) return std::nullopt;
  // A cell of the window the cursor is not in: the first one, or the one after it. Printed
  // instead of drawn, the sequence leaves the cursor six cells on from where it stood.
  const SMALL_RECT& window = before.srWindow;
  const bool at_first = before.dwCursorPosition.X == window.Left && before.dwCursorPosition.Y == window.Top;
  const COORD target{static_cast<SHORT>(window.Left + (at_first ? 1 : 0)), window.Top};
  const std::wstring sequence = at_first ? L"\x1b[1;2H" : L"\x1b[1;1H";
  CONSOLE_SCREEN_BUFFER_INFO after{};
  const bool drawn = calls.Write(output, sequence) && calls.GetScreenBufferInfo(output, after) &&
                     after.dwCursorPosition.X == target.X && after.dwCursorPosition.Y == target.Y;
  calls.SetMode(output, mode);
  calls.SetCursorPosition(output, before.dwCursorPosition);
  if (!drawn) return std::nullopt;
  return terminal_mode;
}

}  // namespace quentix::console
