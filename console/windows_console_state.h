#pragma once

#include <windows.h>

#include <array>

#include "console/windows_console_calls.h"

namespace quentix::console {

// What a run changes in the user's console and puts back on every way out: the modes of the
// screen buffer and of the input, the cursor's size and visibility, the attribute of what is
// written next, and, where the cells are written, the 16 colours.
class WindowsConsoleState {
 public:
  // The state of the console screen buffer `output` and of its input `input` (may be null).
  WindowsConsoleState(HANDLE output, HANDLE input, const WindowsConsoleCalls& calls = ConsoleCalls());

  // Whether the colour table could be read (and can then be set and put back).
  bool has_colour_table() const { return has_colour_table_; }
  // The attribute the console writes in, as at start.
  WORD attribute() const { return attribute_; }

  // For the cells: sets the VGA colours and hides the cursor; for the input, also reports of
  // the buffer's resizes among the input events.
  void TakeForRun();
  // For escape sequences: the screen buffer's mode `output_mode`, which draws them; the input
  // as above. The colour table is left alone.
  void TakeForTerminal(DWORD output_mode) const;
  // Puts everything back as it was at start. Never fails; safe to call more than once.
  void Restore() const;

 private:
  void TakeInput() const;

  const WindowsConsoleCalls& calls_;
  HANDLE output_;
  HANDLE input_;
  DWORD output_mode_ = 0;
  bool has_output_mode_ = false;
  DWORD input_mode_ = 0;
  bool has_input_mode_ = false;
  CONSOLE_CURSOR_INFO cursor_{};
  bool has_cursor_ = false;
  WORD attribute_ = 0x07;
  std::array<COLORREF, 16> colours_{};
  bool has_colour_table_ = false;
  bool colour_table_set_ = false;
};

// The 16 PC text colours as the VGA shows them, as the console's colour table holds them.
const std::array<COLORREF, 16>& VgaColourTable();

}  // namespace quentix::console
