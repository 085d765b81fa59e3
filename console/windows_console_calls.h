#pragma once

#include <windows.h>

#include <string_view>

namespace quentix::console {

// The console calls through which the screen's escape-sequence path, its probe and the
// console's saved state reach the console: each is the Win32 call of its name. A test's fake
// console overrides them.
class WindowsConsoleCalls {
 public:
  virtual ~WindowsConsoleCalls() = default;

  virtual bool GetMode(HANDLE handle, DWORD& mode) const;
  virtual bool SetMode(HANDLE handle, DWORD mode) const;
  virtual bool GetScreenBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO& info) const;
  virtual bool GetScreenBufferInfoEx(HANDLE output, CONSOLE_SCREEN_BUFFER_INFOEX& info) const;
  virtual bool SetScreenBufferInfoEx(HANDLE output, CONSOLE_SCREEN_BUFFER_INFOEX& info) const;
  virtual bool SetWindowInfo(HANDLE output, const SMALL_RECT& window) const;
  virtual bool GetCursorInfo(HANDLE output, CONSOLE_CURSOR_INFO& cursor) const;
  virtual bool SetCursorInfo(HANDLE output, const CONSOLE_CURSOR_INFO& cursor) const;
  virtual bool SetCursorPosition(HANDLE output, COORD position) const;
  virtual bool SetTextAttribute(HANDLE output, WORD attribute) const;
  // WriteConsoleW until all of `text` is written; false at the first call that fails.
  virtual bool Write(HANDLE output, std::wstring_view text) const;
};

// The calls as Windows makes them.
const WindowsConsoleCalls& ConsoleCalls();

}  // namespace quentix::console
