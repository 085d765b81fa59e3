#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/console_output.h"
#include "console/presenter.h"
#include "console/windows_console_calls.h"
#include "console/windows_console_state.h"
#include "console/windows_keyboard.h"
#include "files/windows_stop_policy.h"

namespace quentix::console {

// The screen in a Windows console that draws escape sequences (ProbeVirtualTerminal): the
// presenter's frames in their 24-bit form, so the colours are the VGA's exactly whatever the
// console's colour table or the terminal's scheme, with the glyphs in UTF-16, written with
// WriteConsoleW; only what changed, at most about 60 frames a second. The picture stands in
// the top-left corner of the visible window; a window that changes size is cleared and painted
// anew. Nothing else of the console changes: no colour table, no buffer or window size. The
// key is waited for among the console's input events, as in the cell path.
//
// Handing the console back (HandBack, or destroying the output; a crash, abort() or an uncaught
// exception does it through files::SetCrashHandBack): attributes reset and the cursor shown, where the console cursor
// stands, or after a stop on the line below the picture (a normal end's cleared screen erased
// in the console's own colours); then the modes, the cursor's size and visibility and the
// attribute as they were.
class WindowsTerminalOutput final : public ConsoleOutput {
 public:
  // For the console on `output` whose mode `terminal_mode` draws escape sequences.
  WindowsTerminalOutput(HANDLE output, std::unique_ptr<WindowsKeyboard> keyboard, DWORD terminal_mode,
                        const WindowsConsoleCalls& calls = ConsoleCalls(),
                        files::WindowsStopPolicy& stop = files::ProcessStopPolicy());
  ~WindowsTerminalOutput() override;
  WindowsTerminalOutput(const WindowsTerminalOutput&) = delete;
  WindowsTerminalOutput& operator=(const WindowsTerminalOutput&) = delete;

  void Refresh(const TextScreen& screen, const CursorState& cursor) override;
  void Present(const TextScreen& screen, const CursorState& cursor) override;
  void ArmKeyWait() override { keyboard_->Arm(); }
  void WaitForKey() override;
  void Bell() override { presenter_.Bell(); }
  void ScreenCleared(Attribute attr) override { presenter_.ClearTerminal(attr); }

  // Hands the console back now, as the last picture presented left it; nothing is shown after
  // it. The screen presented need not be there any more.
  void HandBack();

 private:
  // Follows the visible window's size.
  void FollowWindow();
  // Writes the presenter's bytes as UTF-16.
  void Write(std::string_view bytes);
  // The hand-back of a process that ends at once (files::SetCrashHandBack): what a crash must
  // not leave behind, once.
  static void HandBackOnCrash();

  HANDLE output_;
  const WindowsConsoleCalls& calls_;
  files::WindowsStopPolicy& stop_;
  std::unique_ptr<WindowsKeyboard> keyboard_;
  WindowsConsoleState state_;
  Presenter presenter_{TerminalCapabilities{ColorForm::kTrueColor, GlyphForm::kUtf8}};
  // What a crash writes: the hand-back after a stop, made before it is needed.
  std::wstring crash_hand_back_;
  const TextScreen* last_screen_ = nullptr;
  CursorState last_cursor_;
  std::int64_t last_frame_ = 0;
  std::int64_t frame_ticks_ = 0;
  bool handed_back_ = false;
};

}  // namespace quentix::console
