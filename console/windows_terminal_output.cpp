#include "console/windows_terminal_output.h"

#include <atomic>
#include <utility>

#include "files/windows_crash_rescue.h"

namespace quentix::console {
namespace {

// About 60 frames a second, as the display clock paces them.
constexpr std::int64_t kFramesPerSecond = 60;

// The output that a crash hands back; one at a time.
std::atomic<WindowsTerminalOutput*> crash_hand_back{nullptr};

std::int64_t Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The presenter's UTF-8 (whole sequences and glyphs, all in the BMP) as UTF-16.
std::wstring Utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

}  // namespace

WindowsTerminalOutput::WindowsTerminalOutput(HANDLE output, std::unique_ptr<WindowsKeyboard> keyboard,
                                             DWORD terminal_mode, const WindowsConsoleCalls& calls,
                                             files::WindowsStopPolicy& stop)
    : output_(output), calls_(calls), stop_(stop), keyboard_(std::move(keyboard)),
      state_(output_, keyboard_->input(), calls_) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  frame_ticks_ = frequency.QuadPart / kFramesPerSecond;
  state_.TakeForTerminal(terminal_mode);
  FollowWindow();
  crash_hand_back_ = Utf16(presenter_.RestoreBelowPicture());
  crash_hand_back.store(this);
  files::SetCrashHandBack(HandBackOnCrash);
}

WindowsTerminalOutput::~WindowsTerminalOutput() { HandBack(); }

void WindowsTerminalOutput::Refresh(const TextScreen& screen, const CursorState& cursor) {
  if (Now() - last_frame_ >= frame_ticks_) Present(screen, cursor);
}

void WindowsTerminalOutput::Present(const TextScreen& screen, const CursorState& cursor) {
  last_screen_ = &screen;
  last_cursor_ = cursor;
  if (handed_back_) return;
  last_frame_ = Now();
  FollowWindow();
  Write(presenter_.Frame(screen, cursor));
}

void WindowsTerminalOutput::WaitForKey() {
  keyboard_->WaitForKey([this] {
    if (last_screen_ != nullptr) Present(*last_screen_, last_cursor_);
  });
}

void WindowsTerminalOutput::HandBack() {
  if (handed_back_) return;
  handed_back_ = true;
  WindowsTerminalOutput* self = this;
  crash_hand_back.compare_exchange_strong(self, nullptr);
  // After a stop the prompt comes next, below the picture; else the cursor stands where the
  // console left it (below the failure screen's help text, at the top of a cleared one).
  if (presenter_.painted()) {
    Write(stop_.Pending() != 0 ? presenter_.RestoreBelowPicture() : presenter_.Restore(last_cursor_));
  }
  state_.Restore();
}

void WindowsTerminalOutput::FollowWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!calls_.GetScreenBufferInfo(output_, info)) return;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows == presenter_.rows() && cols == presenter_.cols()) return;
  // A change of size clears the window and repaints the picture.
  presenter_.Resize(rows, cols);
  crash_hand_back_ = Utf16(presenter_.RestoreBelowPicture());
}

void WindowsTerminalOutput::Write(std::string_view bytes) {
  // What the console does not take is dropped: the screen is never a failure.
  if (!bytes.empty()) calls_.Write(output_, Utf16(bytes));
}

void WindowsTerminalOutput::HandBackOnCrash() {
  WindowsTerminalOutput* output = crash_hand_back.exchange(nullptr);
  if (output == nullptr) return;
  output->handed_back_ = true;
  if (output->presenter_.painted()) output->calls_.Write(output->output_, output->crash_hand_back_);
  output->state_.Restore();
}

}  // namespace quentix::console
