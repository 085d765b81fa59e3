#include "console/windows_keyboard.h"

#include <algorithm>

#include "files/windows_stop_policy.h"

namespace quentix::console {
namespace {

// While the buffer holds events the wait must not take, the input handle stays signalled: the
// buffer is then looked at again after this pause, or at once on a stop.
constexpr DWORD kLookAgain = 15;     // milliseconds
// How often an idle wait looks at the window, which can move without an input event.
constexpr DWORD kFollowWindow = 250;  // milliseconds

bool IsConsoleInput(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// A key going down. Under wine Escape comes with character 0, so the virtual-key code counts.
bool IsKeyDown(const INPUT_RECORD& event) {
  if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) return false;
  return event.Event.KeyEvent.wVirtualKeyCode != 0 || event.Event.KeyEvent.uChar.UnicodeChar != 0;
}

bool Stopped() {
  const HANDLE stop = files::StopEvent();
  return stop != nullptr && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
}

}  // namespace

WindowsKeyboard::WindowsKeyboard() {
  const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
  if (IsConsoleInput(standard_input)) {
    input_ = standard_input;
    return;
  }
  const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (IsConsoleInput(console)) {
    input_ = console;
    owns_input_ = true;
  } else if (console != INVALID_HANDLE_VALUE) {
    CloseHandle(console);
  }
}

WindowsKeyboard::~WindowsKeyboard() {
  if (owns_input_) CloseHandle(input_);
}

bool WindowsKeyboard::PeekAll() {
  count_ = 0;
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &waiting)) return false;
  if (waiting == 0) return true;
  if (waiting > events_.size()) events_.resize(waiting);
  DWORD peeked = 0;
  if (!PeekConsoleInputW(input_, events_.data(), static_cast<DWORD>(events_.size()), &peeked)) return false;
  count_ = peeked;
  return true;
}

void WindowsKeyboard::Arm() {
  armed_ = true;
  DWORD waiting = 0;
  old_events_ = input_ != nullptr && GetNumberOfConsoleInputEvents(input_, &waiting) ? waiting : 0;
}

void WindowsKeyboard::WaitForKey(const std::function<void()>& look) {
  if (input_ == nullptr) return;
  if (!armed_) Arm();
  armed_ = false;
  std::size_t looked_at = old_events_;
  const HANDLE stop = files::StopEvent();
  while (!Stopped()) {
    if (!PeekAll()) return;  // the console went away: nothing to wait for
    // Whoever else reads this console may have taken some of the old events meanwhile.
    old_events_ = std::min(old_events_, count_);
    looked_at = std::min(looked_at, count_);
    bool resized = false;
    for (std::size_t index = old_events_; index < count_; ++index) {
      if (IsKeyDown(events_[index])) return;
      if (index >= looked_at && events_[index].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
    }
    looked_at = count_;
    if (resized) look();
    DWORD waited = WAIT_TIMEOUT;
    if (count_ == 0) {
      // An empty buffer leaves the input handle unsignalled until the next event.
      const HANDLE waits[] = {input_, stop};
      waited = WaitForMultipleObjects(stop != nullptr ? 2 : 1, waits, FALSE, kFollowWindow);
    } else if (stop != nullptr) {
      waited = WaitForSingleObject(stop, kLookAgain);
    } else {
      Sleep(kLookAgain);
    }
    if (waited == WAIT_TIMEOUT) look();
  }
}

}  // namespace quentix::console
