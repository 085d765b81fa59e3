#include "console/windows_console_calls.h"

#include <algorithm>

namespace quentix::console {
namespace {

// The most one WriteConsoleW is given: older consoles take no more than about 64 KiB a call.
constexpr std::size_t kLargestWrite = 8192;  // UTF-16 units

}  // namespace

bool WindowsConsoleCalls::GetMode(HANDLE handle, DWORD& mode) const { return GetConsoleMode(handle, &mode) != 0; }

bool WindowsConsoleCalls::SetMode(HANDLE handle, DWORD mode) const { return SetConsoleMode(handle, mode) != 0; }

bool WindowsConsoleCalls::GetScreenBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO& info) const {
  return GetConsoleScreenBufferInfo(output, &info) != 0;
}

bool WindowsConsoleCalls::GetScreenBufferInfoEx(HANDLE output, CONSOLE_SCREEN_BUFFER_INFOEX& info) const {
  return GetConsoleScreenBufferInfoEx(output, &info) != 0;
}

bool WindowsConsoleCalls::SetScreenBufferInfoEx(HANDLE output, CONSOLE_SCREEN_BUFFER_INFOEX& info) const {
  return SetConsoleScreenBufferInfoEx(output, &info) != 0;
}

bool WindowsConsoleCalls::SetWindowInfo(HANDLE output, const SMALL_RECT& window) const {
  return SetConsoleWindowInfo(output, TRUE, &window) != 0;
}

bool WindowsConsoleCalls::GetCursorInfo(HANDLE output, CONSOLE_CURSOR_INFO& cursor) const {
  return GetConsoleCursorInfo(output, &cursor) != 0;
}

bool WindowsConsoleCalls::SetCursorInfo(HANDLE output, const CONSOLE_CURSOR_INFO& cursor) const {
  return SetConsoleCursorInfo(output, &cursor) != 0;
}

bool WindowsConsoleCalls::SetCursorPosition(HANDLE output, COORD position) const {
  return SetConsoleCursorPosition(output, position) != 0;
}

bool WindowsConsoleCalls::SetTextAttribute(HANDLE output, WORD attribute) const {
  return SetConsoleTextAttribute(output, attribute) != 0;
}

bool WindowsConsoleCalls::Write(HANDLE output, std::wstring_view text) const {
  while (!text.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(text.size(), kLargestWrite));
    if (!WriteConsoleW(output, text.data(), size, &written, nullptr) || written == 0) return false;
    text.remove_prefix(std::min<std::size_t>(written, text.size()));
  }
  return true;
}

const WindowsConsoleCalls& ConsoleCalls() {
  static const WindowsConsoleCalls calls;
  return calls;
}

}  // namespace quentix::console
