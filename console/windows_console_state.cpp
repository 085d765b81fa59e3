#include "console/windows_console_state.h"

#include <algorithm>

namespace quentix::console {
namespace {

// Sets the colour table, leaving the rest of the buffer's state as it is now. Setting the
// extended information also sets the window; some console hosts take its bottom-right corner
// as one past the last cell and shrink the window by a row and a column, so the window is put
// back where it was when it moved.
void SetColourTable(HANDLE output, const std::array<COLORREF, 16>& colours) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (!GetConsoleScreenBufferInfoEx(output, &info)) return;
  const SMALL_RECT window = info.srWindow;
  std::copy(colours.begin(), colours.end(), info.ColorTable);
  if (!SetConsoleScreenBufferInfoEx(output, &info)) return;
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (GetConsoleScreenBufferInfo(output, &now) &&
      (now.srWindow.Left != window.Left || now.srWindow.Top != window.Top ||
       now.srWindow.Right != window.Right || now.srWindow.Bottom != window.Bottom)) {
    SetConsoleWindowInfo(output, TRUE, &window);
  }
}

}  // namespace

const std::array<COLORREF, 16>& VgaColourTable() {
  static const std::array<COLORREF, 16> table = {
      RGB(0x00, 0x00, 0x00), RGB(0x00, 0x00, 0xAA), RGB(0x00, 0xAA, 0x00), RGB(0x00, 0xAA, 0xAA),
      RGB(0xAA, 0x00, 0x00), RGB(0xAA, 0x00, 0xAA), RGB(0xAA, 0x55, 0x00), RGB(0xAA, 0xAA, 0xAA),
      RGB(0x55, 0x55, 0x55), RGB(0x55, 0x55, 0xFF), RGB(0x55, 0xFF, 0x55), RGB(0x55, 0xFF, 0xFF),
      RGB(0xFF, 0x55, 0x55), RGB(0xFF, 0x55, 0xFF), RGB(0xFF, 0xFF, 0x55), RGB(0xFF, 0xFF, 0xFF)};
  return table;
}

WindowsConsoleState::WindowsConsoleState(HANDLE output, HANDLE input) : output_(output), input_(input) {
  has_output_mode_ = GetConsoleMode(output_, &output_mode_) != 0;
  has_input_mode_ = input_ != nullptr && GetConsoleMode(input_, &input_mode_) != 0;
  has_cursor_ = GetConsoleCursorInfo(output_, &cursor_) != 0;
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(output_, &info)) {
    attribute_ = info.wAttributes;
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), colours_.begin());
    has_colour_table_ = true;
  } else {
    CONSOLE_SCREEN_BUFFER_INFO plain{};
    if (GetConsoleScreenBufferInfo(output_, &plain)) attribute_ = plain.wAttributes;
  }
}

void WindowsConsoleState::TakeForRun() const {
  if (has_colour_table_) SetColourTable(output_, VgaColourTable());
  if (has_cursor_) {
    CONSOLE_CURSOR_INFO hidden = cursor_;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(output_, &hidden);
  }
  if (has_input_mode_) SetConsoleMode(input_, input_mode_ | ENABLE_WINDOW_INPUT);
}

void WindowsConsoleState::Restore() const {
  if (has_colour_table_) SetColourTable(output_, colours_);
  if (has_output_mode_) SetConsoleMode(output_, output_mode_);
  if (has_input_mode_) SetConsoleMode(input_, input_mode_);
  if (has_cursor_) SetConsoleCursorInfo(output_, &cursor_);
  SetConsoleTextAttribute(output_, attribute_);
}

}  // namespace quentix::console
