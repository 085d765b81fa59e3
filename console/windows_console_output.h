#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

#include "console/console_output.h"
#include "console/text_screen.h"
#include "console/windows_console_state.h"
#include "console/windows_keyboard.h"

namespace quentix::console {

// The screen in a Windows console that does not draw escape sequences (Windows 7 and 8.1, the
// legacy console, wine's): the cells written with WriteConsoleOutputW into the
// top-left 80x25 of the console's visible window (a smaller window shows the top-left part),
// only the runs that changed since the last frame and at most about 60 frames a second; a
// window that moved or changed size is painted anew. Each cell's code page 437 code shows as
// its Unicode character, its attribute as the console's (blinking shown steady); the colours
// are the VGA's and the cursor is hidden for the run.
//
// Handing the console back (HandBack, or destroying the output; a crash, abort() or an uncaught
// exception does it through files::SetCrashHandBack): after a normal end the cleared screen in the console's own
// attribute; the failure screen as it stands; the cursor where the console cursor stands, or
// after a stop on the line below the picture; the modes, the cursor's size and visibility, the
// attribute and the colour table as they were.
class WindowsConsoleOutput final : public ConsoleOutput {
 public:
  WindowsConsoleOutput(HANDLE output, std::unique_ptr<WindowsKeyboard> keyboard);
  ~WindowsConsoleOutput() override;
  WindowsConsoleOutput(const WindowsConsoleOutput&) = delete;
  WindowsConsoleOutput& operator=(const WindowsConsoleOutput&) = delete;

  void Refresh(const TextScreen& screen, const CursorState& cursor) override;
  void Present(const TextScreen& screen, const CursorState& cursor) override;
  void ArmKeyWait() override { keyboard_->Arm(); }
  void WaitForKey() override;
  void Bell() override;
  void ScreenCleared(Attribute attr) override;

  // Hands the console back now, as the last picture presented left it; nothing is shown after
  // it. The screen presented need not be there any more.
  void HandBack();

 private:
  // Reads where the visible window stands; true when it moved or changed size.
  bool FollowWindow();
  // Fills the visible window with blanks in a console attribute.
  void FillWindow(WORD attr);
  // Writes the cells that differ from those shown (all of them when `all`).
  void Paint(const TextScreen& screen, bool all);
  // Puts the cursor on the line below the picture, so that what comes next does not land in it.
  void CursorBelowPicture();
  void PlaceCursor(int row, int col);
  // The hand-back of a process that ends at once (files::SetCrashHandBack): what a crash must
  // not leave behind, once.
  static void HandBackOnCrash();

  HANDLE output_;
  std::unique_ptr<WindowsKeyboard> keyboard_;
  WindowsConsoleState state_;
  CONSOLE_SCREEN_BUFFER_INFO console_{};
  bool has_window_ = false;
  std::array<Cell, kCellCount> shown_{};
  bool painted_ = false;  // whether shown_ is what the console holds
  bool clear_pending_ = false;
  bool cleared_ = false;  // the screen was cleared at least once
  Attribute cleared_attr_ = 0x07;
  const TextScreen* last_screen_ = nullptr;
  CursorState last_cursor_;
  std::int64_t last_frame_ = 0;
  std::int64_t frame_ticks_ = 0;
  bool handed_back_ = false;
};

}  // namespace quentix::console
