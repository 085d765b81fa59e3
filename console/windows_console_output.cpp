#include "console/windows_console_output.h"

#include <algorithm>
#include <atomic>

#include "console/cp437.h"
#include "files/windows_crash_rescue.h"
#include "files/windows_stop_policy.h"

namespace quentix::console {
namespace {

// About 60 frames a second, as the display clock paces them.
constexpr std::int64_t kFramesPerSecond = 60;
// Unchanged cells between two changed runs of a row that are still written as one run: a
// call to the console costs more than a few cells.
constexpr int kJoinGap = 4;

// The output that a crash hands back; one at a time.
std::atomic<WindowsConsoleOutput*> crash_hand_back{nullptr};

std::int64_t Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The console's attribute for a cell's: foreground and background bits one to one, blinking
// (bit 7) dropped, so it shows steady.
WORD ConsoleAttribute(Attribute attr) { return static_cast<WORD>(attr & 0x7F); }

CHAR_INFO ConsoleCell(const Cell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(Cp437Glyph(cell.ch));  // all in the BMP
  info.Attributes = ConsoleAttribute(cell.attr);
  return info;
}

int WindowRows(const SMALL_RECT& window) { return window.Bottom - window.Top + 1; }
int WindowCols(const SMALL_RECT& window) { return window.Right - window.Left + 1; }

bool SameRect(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

WindowsConsoleOutput::WindowsConsoleOutput(HANDLE output, std::unique_ptr<WindowsKeyboard> keyboard)
    : output_(output), keyboard_(std::move(keyboard)), state_(output_, keyboard_->input()) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  frame_ticks_ = frequency.QuadPart / kFramesPerSecond;
  FollowWindow();
  state_.TakeForRun();
  crash_hand_back.store(this);
  files::SetCrashHandBack(HandBackOnCrash);
}

WindowsConsoleOutput::~WindowsConsoleOutput() { HandBack(); }

void WindowsConsoleOutput::Refresh(const TextScreen& screen, const CursorState& cursor) {
  // The console tells of its changes a few at a time, so the clock is looked at each time.
  if (Now() - last_frame_ >= frame_ticks_) Present(screen, cursor);
}

void WindowsConsoleOutput::Present(const TextScreen& screen, const CursorState& cursor) {
  last_screen_ = &screen;
  last_cursor_ = cursor;
  if (handed_back_) return;
  last_frame_ = Now();
  const bool moved = FollowWindow();
  if (clear_pending_ || (moved && cleared_)) {
    FillWindow(ConsoleAttribute(cleared_attr_));
    shown_.fill(Cell{32, cleared_attr_});
    clear_pending_ = false;
  }
  Paint(screen, moved || !painted_);
  painted_ = true;
}

void WindowsConsoleOutput::WaitForKey() {
  keyboard_->WaitForKey([this] {
    if (last_screen_ != nullptr) Present(*last_screen_, last_cursor_);
  });
}

void WindowsConsoleOutput::Bell() {
  DWORD written = 0;
  WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

void WindowsConsoleOutput::ScreenCleared(Attribute attr) {
  // The whole visible window takes the colour, not only the picture, as a terminal clears.
  clear_pending_ = true;
  cleared_ = true;
  cleared_attr_ = attr;
}

bool WindowsConsoleOutput::FollowWindow() {
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (!GetConsoleScreenBufferInfo(output_, &now)) return false;
  const bool moved = !has_window_ || !SameRect(now.srWindow, console_.srWindow) ||
                     now.dwSize.X != console_.dwSize.X || now.dwSize.Y != console_.dwSize.Y;
  console_ = now;
  has_window_ = true;
  return moved;
}

void WindowsConsoleOutput::FillWindow(WORD attr) {
  if (!has_window_) return;
  const SMALL_RECT& window = console_.srWindow;
  const auto width = static_cast<DWORD>(WindowCols(window));
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', width, COORD{window.Left, row}, &done);
    FillConsoleOutputAttribute(output_, attr, width, COORD{window.Left, row}, &done);
  }
}

void WindowsConsoleOutput::Paint(const TextScreen& screen, bool all) {
  if (!has_window_) return;
  const SMALL_RECT& window = console_.srWindow;
  const int rows = std::min(kRows, WindowRows(window));
  const int cols = std::min(kCols, WindowCols(window));
  CHAR_INFO run[kCols];
  for (int row = 0; row < rows; ++row) {
    const std::size_t base = static_cast<std::size_t>(row) * kCols;
    const auto changed = [&](int at) {
      const std::size_t index = base + static_cast<std::size_t>(at);
      return all || !(screen.AtIndex(index) == shown_[index]);
    };
    int col = 0;
    while (col < cols) {
      if (!changed(col)) {
        ++col;
        continue;
      }
      // A run from here to the last changed cell before a gap of kJoinGap unchanged ones.
      const int first = col;
      int last = col;
      for (int next = col + 1; next < cols && next - last <= kJoinGap; ++next) {
        if (changed(next)) last = next;
      }
      for (int at = first; at <= last; ++at) run[at - first] = ConsoleCell(screen.AtIndex(base + static_cast<std::size_t>(at)));
      SMALL_RECT region{static_cast<SHORT>(window.Left + first), static_cast<SHORT>(window.Top + row),
                        static_cast<SHORT>(window.Left + last), static_cast<SHORT>(window.Top + row)};
      WriteConsoleOutputW(output_, run, COORD{static_cast<SHORT>(last - first + 1), 1}, COORD{0, 0}, &region);
      col = last + 1;
    }
  }
  // Cells outside a smaller window are not shown; a larger window later repaints them all.
  shown_ = screen.cells();
}

void WindowsConsoleOutput::PlaceCursor(int row, int col) {
  if (!has_window_) return;
  const SMALL_RECT& window = console_.srWindow;
  const int x = std::clamp(window.Left + col - 1, 0, console_.dwSize.X - 1);
  const int y = std::clamp(window.Top + row - 1, 0, console_.dwSize.Y - 1);
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void WindowsConsoleOutput::CursorBelowPicture() {
  if (!has_window_) return;
  const SMALL_RECT& window = console_.srWindow;
  const int bottom = window.Top + std::min(kRows, WindowRows(window)) - 1;
  if (bottom + 1 < console_.dwSize.Y) {
    SetConsoleCursorPosition(output_, COORD{window.Left, static_cast<SHORT>(bottom + 1)});
    return;
  }
  // The picture ends on the buffer's last line: a line end there scrolls the buffer up.
  SetConsoleCursorPosition(output_, COORD{window.Left, static_cast<SHORT>(bottom)});
  DWORD written = 0;
  WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
}

void WindowsConsoleOutput::HandBack() {
  if (handed_back_) return;
  handed_back_ = true;
  WindowsConsoleOutput* self = this;
  crash_hand_back.compare_exchange_strong(self, nullptr);
  // The console presented its last picture before it went (and the screen may be gone now):
  // what was shown last is what is handed back.
  const bool stopped = files::PendingStop() != 0;
  FollowWindow();
  const bool cleared_screen = cleared_ && painted_ && std::all_of(shown_.begin(), shown_.end(), [this](const Cell& cell) {
                                return cell == Cell{32, cleared_attr_};
                              });
  // A normal end leaves a cleared screen: handed back in the console's own colours.
  if (!stopped && cleared_screen) FillWindow(state_.attribute());
  state_.Restore();
  if (stopped) {
    CursorBelowPicture();
  } else {
    PlaceCursor(last_cursor_.row, std::min(last_cursor_.col, kCols));
  }
}

void WindowsConsoleOutput::HandBackOnCrash() {
  WindowsConsoleOutput* output = crash_hand_back.exchange(nullptr);
  if (output == nullptr) return;
  output->handed_back_ = true;
  output->state_.Restore();
  output->CursorBelowPicture();
}

}  // namespace quentix::console
