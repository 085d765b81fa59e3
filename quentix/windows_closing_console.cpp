#include <windows.h>

#include <array>
#include <string>

#include "console/windows_keyboard.h"
#include "files/windows_text_encoding.h"
#include "quentix/closing_console.h"

namespace quentix {

// Explorer starts a console program in a console of its own, which closes as the program ends;
// a program started from cmd or PowerShell shares theirs, and their prompt stays.
bool ConsoleClosesWithProgram() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return false;  // no screen was shown
  std::array<DWORD, 2> processes{};
  return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

void WaitForKeyBeforeConsoleCloses() {
  console::WindowsKeyboard keyboard;
  // Keys pressed before the line is there do not end the wait.
  keyboard.Arm();
  try {
    const std::wstring line = files::Utf8ToWide(kCloseWindowLine);
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } catch (...) {
    // No memory for the line: the wait still keeps the window open.
  }
  keyboard.WaitForKey([] {});
}

}  // namespace quentix
