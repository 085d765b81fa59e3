#pragma once

#include <termios.h>

#include <string_view>

namespace quentix::console {

// What hands the terminal back when the run cannot: a signal that ends the process, or Ctrl-Z
// while it is stopped. The terminal output keeps it up to date as it goes; the signal policy
// calls it from its handlers (files::SetHandBackHook), so everything it does there is
// async-signal-safe: one precomputed write to the program's own non-blocking descriptor of the
// terminal (a stalled terminal never holds a handler up) and the saved terminal mode.

// Registers the rescue with the signal policy; once is enough.
void ArmTerminalRescue();

// The text that hands the terminal back: attributes reset and the cursor shown. Empty: nothing
// to hand back. It goes to `fd`, the program's own non-blocking descriptor of the terminal.
void SetHandBackText(std::string_view text);
void SetHandBackDescriptor(int fd);
// Around the write of a frame: a hand-back that interrupts it cancels the half-sent sequence.
void SetFrameInFlight(bool in_flight);
// The terminal mode put back on `fd` (the keyboard's terminal), or none.
void PublishSavedMode(int fd, const termios& mode);
void WithdrawSavedMode();

// The first byte of a hand-back that follows a frame cut short: CAN ends any escape sequence
// the terminal was in the middle of.
inline constexpr char kCancelSequence = '\x18';

}  // namespace quentix::console
