#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace quentix::console {

// The key that ends the final wait, from the console's input: standard input when it is the
// console, else the console the program runs in (CONIN$, as when the log comes down a pipe),
// else none (no wait). The wait only looks at the input events (PeekConsoleInputW) and takes
// none: the key's character is left for whatever reads the console next.
class WindowsKeyboard {
 public:
  // The process's console input, or none.
  WindowsKeyboard();
  // A console input handle given by the caller, who keeps it.
  explicit WindowsKeyboard(HANDLE input) : input_(input) {}
  ~WindowsKeyboard();
  WindowsKeyboard(const WindowsKeyboard&) = delete;
  WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

  // The console input, or null.
  HANDLE input() const { return input_; }

  // Starts a wait: the events already in the input buffer do not count, every key going down
  // from here on does.
  void Arm();
  // Returns at the next key going down since Arm (armed here if it was not): a character key,
  // a function or cursor key, or Shift, Ctrl or Alt alone; a key coming up does not count. A
  // stop ends the wait too, and with no console it returns at once. `look` is called whenever
  // the buffer was resized and every now and then while waiting (to follow the window).
  void WaitForKey(const std::function<void()>& look);

 private:
  // The events in the input buffer now, in the order they came.
  bool PeekAll();

  HANDLE input_ = nullptr;
  bool owns_input_ = false;
  bool armed_ = false;
  std::size_t old_events_ = 0;
  std::vector<INPUT_RECORD> events_;
  std::size_t count_ = 0;
};

}  // namespace quentix::console
