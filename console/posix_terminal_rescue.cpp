#include "console/posix_terminal_rescue.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "files/posix_signal_policy.h"

namespace quentix::console {
namespace {

// The hand-back text: two buffers, so the one a handler may be reading is never the one
// being rebuilt.
struct HandBackText {
  char bytes[128];
  std::size_t size;
};
HandBackText g_hand_back[2];
std::atomic<int> g_hand_back_index{-1};
std::atomic<bool> g_frame_in_flight{false};
std::atomic<int> g_hand_back_fd{-1};

// The keyboard terminal's mode as it was before the program changed it.
termios g_saved_mode;
std::atomic<int> g_saved_mode_fd{-1};

// Async-signal-safe: one precomputed write (after a CAN when a frame was cut) and the saved
// terminal mode.
void HandTerminalBack() {
  const int index = g_hand_back_index.load();
  const int fd = g_hand_back_fd.load();
  if (index >= 0 && fd >= 0) {
    if (g_frame_in_flight.load()) {
      [[maybe_unused]] const ssize_t n = write(fd, &kCancelSequence, 1);
    }
    const HandBackText& text = g_hand_back[index];
    [[maybe_unused]] const ssize_t n = write(fd, text.bytes, text.size);
  }
  // Only from the foreground: from the background the system would stop the process for it.
  if (const int mode_fd = g_saved_mode_fd.load(); mode_fd >= 0 && tcgetpgrp(mode_fd) == getpgrp()) {
    tcsetattr(mode_fd, TCSANOW, &g_saved_mode);
  }
}

}  // namespace

void ArmTerminalRescue() { files::SetHandBackHook(HandTerminalBack); }

void SetHandBackText(std::string_view text) {
  if (text.empty()) {
    g_hand_back_index.store(-1);
    return;
  }
  const int next = g_hand_back_index.load() == 0 ? 1 : 0;
  HandBackText& slot = g_hand_back[next];
  slot.size = std::min(text.size(), sizeof slot.bytes);
  std::memcpy(slot.bytes, text.data(), slot.size);
  g_hand_back_index.store(next);
}

void SetHandBackDescriptor(int fd) { g_hand_back_fd.store(fd); }

void SetFrameInFlight(bool in_flight) { g_frame_in_flight.store(in_flight); }

void PublishSavedMode(int fd, const termios& mode) {
  ArmTerminalRescue();
  g_saved_mode_fd.store(-1);
  g_saved_mode = mode;
  g_saved_mode_fd.store(fd);
}

void WithdrawSavedMode() { g_saved_mode_fd.store(-1); }

}  // namespace quentix::console
