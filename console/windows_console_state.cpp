#include "console/windows_console_state.h"

#include <algorithm>

namespace quentix::console {
namespace {

bool SameRect(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

bool Contains(const SMALL_RECT& outer, const SMALL_RECT& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
         outer.Bottom >= inner.Bottom;
}

// Sets the colour table, leaving the rest of the buffer's state as it is now. Setting the
// extended information also sets the window, whose right and bottom the call takes as one past
// the last cell (unlike the Get it pairs with); a console host that takes them as the last
// cell refuses that window where it would pass the buffer's edge, and is given them so. A
// window that came out larger than it was is made as small again; one that came out smaller is
// left, as growing it could grow the buffer under it.
void SetColourTable(const WindowsConsoleCalls& calls, HANDLE output, const std::array<COLORREF, 16>& colours) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (!calls.GetScreenBufferInfoEx(output, info)) return;
  const SMALL_RECT window = info.srWindow;
  std::copy(colours.begin(), colours.end(), info.ColorTable);
  ++info.srWindow.Right;
  ++info.srWindow.Bottom;
  if (!calls.SetScreenBufferInfoEx(output, info)) {
    info.srWindow = window;
    if (!calls.SetScreenBufferInfoEx(output, info)) return;
  }
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (calls.GetScreenBufferInfo(output, now) && !SameRect(now.srWindow, window) && Contains(now.srWindow, window)) {
    calls.SetWindowInfo(output, window);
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

WindowsConsoleState::WindowsConsoleState(HANDLE output, HANDLE input, const WindowsConsoleCalls& calls)
    : calls_(calls), output_(output), input_(input) {
  has_output_mode_ = calls_.GetMode(output_, output_mode_);
  has_input_mode_ = input_ != nullptr && calls_.GetMode(input_, input_mode_);
  has_cursor_ = calls_.GetCursorInfo(output_, cursor_);
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (calls_.GetScreenBufferInfoEx(output_, info)) {
    attribute_ = info.wAttributes;
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), colours_.begin());
    has_colour_table_ = true;
  } else {
    CONSOLE_SCREEN_BUFFER_INFO plain{};
    if (calls_.GetScreenBufferInfo(output_, plain)) attribute_ = plain.wAttributes;
  }
}

void WindowsConsoleState::TakeForRun() {
  if (has_colour_table_) {
    SetColourTable(calls_, output_, VgaColourTable());
    colour_table_set_ = true;
  }
  if (has_cursor_) {
    CONSOLE_CURSOR_INFO hidden = cursor_;
    hidden.bVisible = FALSE;
    calls_.SetCursorInfo(output_, hidden);
  }
  TakeInput();
}

void WindowsConsoleState::TakeForTerminal(DWORD output_mode) const {
  calls_.SetMode(output_, output_mode);
  TakeInput();
}

void WindowsConsoleState::TakeInput() const {
  if (has_input_mode_) calls_.SetMode(input_, input_mode_ | ENABLE_WINDOW_INPUT);
}

void WindowsConsoleState::Restore() const {
  if (colour_table_set_) SetColourTable(calls_, output_, colours_);
  if (has_output_mode_) calls_.SetMode(output_, output_mode_);
  if (has_input_mode_) calls_.SetMode(input_, input_mode_);
  if (has_cursor_) calls_.SetCursorInfo(output_, cursor_);
  calls_.SetTextAttribute(output_, attribute_);
}

}  // namespace quentix::console
