#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/windows_console_calls.h"

namespace quentix::console {

inline constexpr DWORD kTerminalBits = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;

// The console's answer to escape sequences.
enum class Sequences {
  kModeRefused,  // Windows 7 and 8.1: no such mode
  kPrinted,      // the mode taken, the sequence shown as text (the legacy console, wine)
  kDrawn,        // Windows 10's console, Windows Terminal
};

// How setting the extended buffer information reads the window in it.
enum class WindowReading {
  kOnePast,             // right and bottom one past the last cell, as Windows documents it
  kLastCellWithinEdge,  // as the last cell, refusing a window past the buffer's edge (wine)
  kLastCell,            // as the last cell, taking the wider window
  kShrinking,           // whatever is passed, the window comes out a row and a column smaller
};

// A console screen buffer and its input as far as the calls see them. Its handles are the NUL
// device's, which no real console call takes, so the cell path made over it does nothing.
class FakeConsole final : public WindowsConsoleCalls {
 public:
  explicit FakeConsole(Sequences sequences, WindowReading reading = WindowReading::kOnePast)
      : sequences_(sequences), reading_(reading) {
    colours.fill(RGB(12, 34, 56));
  }
  ~FakeConsole() override {
    CloseHandle(output);
    CloseHandle(input);
  }
  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;

  bool GetMode(HANDLE handle, DWORD& mode) const override {
    if (handle != output && handle != input) return false;
    mode = handle == output ? output_mode : input_mode;
    return true;
  }
  bool SetMode(HANDLE handle, DWORD mode) const override {
    if (handle == input) {
      input_mode = mode;
      return true;
    }
    if (handle != output) return false;
    if (sequences_ == Sequences::kModeRefused && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return false;
    output_mode = mode;
    return true;
  }
  bool GetScreenBufferInfo(HANDLE handle, CONSOLE_SCREEN_BUFFER_INFO& info) const override {
    if (handle != output) return false;
    info.dwSize = buffer;
    info.dwCursorPosition = cursor_position;
    info.wAttributes = attribute;
    info.srWindow = window;
    info.dwMaximumWindowSize = buffer;
    return true;
  }
  bool GetScreenBufferInfoEx(HANDLE handle, CONSOLE_SCREEN_BUFFER_INFOEX& info) const override {
    CONSOLE_SCREEN_BUFFER_INFO plain{};
    if (!GetScreenBufferInfo(handle, plain)) return false;
    info.dwSize = plain.dwSize;
    info.dwCursorPosition = plain.dwCursorPosition;
    info.wAttributes = plain.wAttributes;
    info.srWindow = plain.srWindow;
    std::copy(colours.begin(), colours.end(), info.ColorTable);
    return true;
  }
  bool SetScreenBufferInfoEx(HANDLE handle, CONSOLE_SCREEN_BUFFER_INFOEX& info) const override {
    if (handle != output) return false;
    SMALL_RECT next = info.srWindow;
    switch (reading_) {
      case WindowReading::kOnePast:
        --next.Right;
        --next.Bottom;
        break;
      case WindowReading::kLastCellWithinEdge:
        if (next.Right >= buffer.X || next.Bottom >= buffer.Y) return false;
        break;
      case WindowReading::kLastCell:
        break;
      case WindowReading::kShrinking:
        next = SMALL_RECT{window.Left, window.Top, static_cast<SHORT>(window.Right - 1),
                          static_cast<SHORT>(window.Bottom - 1)};
        break;
    }
    ++colour_table_sets;
    window = next;
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), colours.begin());
    return true;
  }
  bool SetWindowInfo(HANDLE handle, const SMALL_RECT& next) const override {
    ++window_sets;
    window = next;
    return handle == output;
  }
  bool GetCursorInfo(HANDLE handle, CONSOLE_CURSOR_INFO& info) const override {
    info = cursor;
    return handle == output;
  }
  bool SetCursorInfo(HANDLE handle, const CONSOLE_CURSOR_INFO& info) const override {
    cursor = info;
    return handle == output;
  }
  bool SetCursorPosition(HANDLE, COORD position) const override {
    cursor_position = position;
    return true;
  }
  bool SetTextAttribute(HANDLE, WORD value) const override {
    attribute = value;
    return true;
  }
  bool Write(HANDLE handle, std::wstring_view text) const override {
    if (handle != output) return false;
    written += text;
    const bool drawn = sequences_ == Sequences::kDrawn && (output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (!drawn) {
      // Shown as text, on one line here.
      cursor_position.X = static_cast<SHORT>(cursor_position.X + static_cast<int>(text.size()));
    } else if (text.size() == 6 && text.starts_with(L"\x1b[") && text[3] == L';' && text[5] == L'H') {
      // The probe's cursor position, one-digit row and column.
      cursor_position = COORD{static_cast<SHORT>(window.Left + text[4] - L'1'),
                              static_cast<SHORT>(window.Top + text[2] - L'1')};
    }
    return true;
  }

  HANDLE output = OpenNul();
  HANDLE input = OpenNul();
  mutable DWORD output_mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  mutable DWORD input_mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  mutable CONSOLE_CURSOR_INFO cursor{25, TRUE};
  mutable WORD attribute = 0x1E;
  // The visible window of a buffer with a history above it, the prompt inside it.
  COORD buffer{80, 9001};
  mutable SMALL_RECT window{0, 100, 79, 124};
  mutable COORD cursor_position{2, 110};
  mutable std::array<COLORREF, 16> colours{};
  mutable std::wstring written;
  mutable int colour_table_sets = 0;
  mutable int window_sets = 0;

 private:
  static HANDLE OpenNul() {
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
  }
  Sequences sequences_;
  WindowReading reading_;
};

}  // namespace quentix::console
