#pragma once

#include <termios.h>

#include <functional>

namespace quentix::console {

// Where the key that ends the final wait comes from while the screen is shown in a terminal:
// standard input when it is that terminal, else the controlling terminal (/dev/tty), as pagers
// do, else nowhere (no wait). While the keyboard is a terminal in the foreground, what is typed
// is not echoed over the screen; it stays typed ahead. The mode is put back when it goes. From
// the background the mode is never changed, and the wait stops the process until it is in the
// foreground again.
class PosixKeyboard {
 public:
  // For a screen shown on the terminal `screen_fd`.
  explicit PosixKeyboard(int screen_fd);
  ~PosixKeyboard();
  PosixKeyboard(const PosixKeyboard&) = delete;
  PosixKeyboard& operator=(const PosixKeyboard&) = delete;

  // Starts a wait: keys typed before this do not count, every key from here on does. Called
  // before the picture the wait is for is shown, so a key pressed the moment it appears is
  // not taken for one typed ahead.
  void Arm();
  // Returns at the next key press since Arm (armed here if it was not), or at once when there
  // is no keyboard. Nothing is read. A stop signal ends the wait; `repaint` is called whenever
  // a repaint is asked for meanwhile, and must take the request.
  void WaitForKey(const std::function<void()>& repaint);
  // After a continue: whoever ran meanwhile may have set another mode; the run's is set again.
  void ReapplyMode();

 private:
  void ApplyMode(const termios& mode);
  bool WaitInTerminalMode(const std::function<void()>& repaint);
  // Stops the process as the system stops a reader of the terminal in the background
  // (SIGTTIN); false when the stop was discarded or refused.
  static bool StopAsABackgroundReader();
  void Disarm();
  void WaitUntilReadable(const std::function<void()>& repaint);

  int fd_ = -1;
  bool owns_fd_ = false;
  termios original_mode_{};
  bool mode_changed_ = false;
  termios wanted_mode_{};
  bool wants_mode_ = false;
  // An armed wait in terminal mode: the mode before it, what the run wanted before it, and
  // the keys that were waiting when it was armed.
  bool armed_ = false;
  termios mode_before_wait_{};
  termios wanted_before_wait_{};
  bool wants_before_wait_ = false;
  bool published_for_wait_ = false;
  int old_keys_ = 0;
};

}  // namespace quentix::console
