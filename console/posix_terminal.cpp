#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_host.h"
#include "console/posix_keyboard.h"
#include "console/posix_terminal_capabilities.h"
#include "console/posix_terminal_rescue.h"
#include "console/presenter.h"
#include "files/posix_descriptor.h"
#include "files/posix_signal_policy.h"
#include "files/posix_writer.h"
#include "files/stop_request.h"

namespace quentix::console {
namespace {

constexpr std::int64_t kFrameNanoseconds = 16'000'000;  // about 60 frames a second
// How long the output after a stop waits for a stalled terminal to take it.
constexpr std::chrono::milliseconds kWayOutPatience{1000};

// In 64 bits on every host: a 32-bit time_t times 10^9 overflows.
std::int64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The terminal on standard output opened again, not to block: a description of the program's
// own, whose flags it may set, unlike standard output's, which it shares with the shell. -1
// when the terminal has no name to open.
int OpenOwnTerminalDescriptor() {
  const char* name = ttyname(STDOUT_FILENO);
  return name == nullptr ? -1 : files::OpenOwnDescriptorForWriting(name);
}

// The terminal: frames from the presenter, the cursor handed back at the end.
class TerminalOutput final : public ConsoleOutput {
 public:
  TerminalOutput() : keyboard_(STDOUT_FILENO) {
    UpdateSize();
    ArmTerminalRescue();
    SetHandBackDescriptor(writer_.fd());
  }

  ~TerminalOutput() override {
    // From the background nothing is handed back: Ctrl-Z handed the terminal back already, and
    // nothing was drawn since.
    if (presenter_.painted() && Foreground()) {
      // A frame cut short may have left the terminal inside an escape sequence: CAN ends it.
      std::string hand_back = frame_cut_ ? std::string(1, kCancelSequence) : std::string();
      // After a stop the prompt comes next, below the picture; else the cursor stands where
      // the console left it (below the failure screen's help text, at the top of a cleared one).
      hand_back += files::PendingStop() != 0 ? presenter_.RestoreBelowPicture()
                                                   : presenter_.Restore(last_cursor_);
      WriteOnTheWayOut(hand_back);
    }
    SetHandBackText({});
    SetFrameInFlight(false);
    SetHandBackDescriptor(-1);
  }

  // Offered between two whole calls, hundreds of thousands of times a frame. The clock is
  // looked at after a varying number of them, 1 to 32: seldom enough to cost nothing, and never
  // in step with a log that repeats a cycle of calls, whose frames would then all show one call.
  void Refresh(const TextScreen& screen, const CursorState& cursor) override {
    if (--offers_until_look_ > 0 && !files::RepaintPending()) return;
    look_stride_ = look_stride_ * 1103515245u + 12345u;
    offers_until_look_ = 1 + static_cast<int>((look_stride_ >> 16) & 31u);
    if (NowNanoseconds() - last_frame_ >= kFrameNanoseconds || files::RepaintPending()) {
      Present(screen, cursor);
    }
  }

  // A frame goes out only while the process's group owns the terminal: in the background (bg,
  // or started with &) the run goes on and draws nothing, and back in the foreground the whole
  // screen is painted anew.
  void Present(const TextScreen& screen, const CursorState& cursor) override {
    last_screen_ = &screen;
    // Once a frame was cut, nothing but the hand-back goes out.
    if (frame_cut_) return;
    if (!Foreground()) {
      files::TakeRepaint();
      files::TakeContinued();
      in_background_ = true;
      last_frame_ = NowNanoseconds();
      return;
    }
    if (files::TakeRepaint() || std::exchange(in_background_, false)) {
      UpdateSize();
      presenter_.Invalidate();
      if (files::TakeContinued()) keyboard_.ReapplyMode();
    }
    last_frame_ = NowNanoseconds();
    const std::string frame = presenter_.Frame(screen, cursor);
    if (frame.empty() && cursor == last_cursor_) return;
    // Set before the frame goes out. A hand-back from a signal handler (an ending signal,
    // Ctrl-Z) at any moment from here on puts the cursor below the picture, so the shell's
    // lines start there.
    last_cursor_ = cursor;
    SetHandBackText(presenter_.RestoreBelowPicture());
    if (!frame.empty()) {
      // A stop ends a wait for a stalled terminal at once, and the hand-back then cancels
      // what was cut.
      frame_cut_ = true;
      SetFrameInFlight(true);
      if (files::PendingStop() == 0) {
        WriteAllOrStop(frame);
      } else if (!writer_.WriteWithin(frame, PatienceLeft())) {
        return;  // the last pictures after a stop, as far as the terminal takes them
      }
      SetFrameInFlight(false);
      frame_cut_ = false;
    }
  }

  void ArmKeyWait() override { keyboard_.Arm(); }
  void WaitForKey() override {
    keyboard_.WaitForKey([this] {
      if (last_screen_ != nullptr && !frame_cut_) {
        Present(*last_screen_, last_cursor_);
      } else {
        files::TakeRepaint();  // nothing to repaint, or nothing may go out but the hand-back
      }
    });
  }

  void Bell() override { presenter_.Bell(); }
  void ScreenCleared(Attribute attr) override { presenter_.ClearTerminal(attr); }
  void ClearBelowCursorOnHandBack() override { presenter_.ClearBelowCursorOnRestore(); }

 private:
  // Whether the process's group owns the terminal, or the terminal cannot say (one that is not
  // the controlling terminal has no owner to ask about).
  static bool Foreground() {
    const pid_t owner = tcgetpgrp(STDOUT_FILENO);
    return owner < 0 || owner == getpgrp();
  }

  void UpdateSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      presenter_.Resize(size.ws_row, size.ws_col);
    }
  }

  // What is left of the patience for the way out, which begins at the first look after a
  // stop: the last frames and the hand-back share it.
  std::chrono::milliseconds PatienceLeft() {
    const auto now = std::chrono::steady_clock::now();
    if (!way_out_deadline_) way_out_deadline_ = now + kWayOutPatience;
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(*way_out_deadline_ - now),
                    std::chrono::milliseconds(0));
  }

  // A frame, all of it, unless a stop ends a wait for the terminal: then only the hand-back
  // goes out after it. What the terminal refuses is dropped: the screen is never a failure.
  void WriteAllOrStop(std::string_view bytes) {
    int refused = 0;
    if (writer_.Write(bytes, refused) == files::Written::kCut) throw files::StopRequest{files::PendingStop()};
  }

  // The bytes on the way out of the program, never throwing: all of them while no stop has
  // come, then what a stalled terminal takes within the patience.
  void WriteOnTheWayOut(std::string_view bytes) {
    int refused = 0;
    if (writer_.Write(bytes, refused) != files::Written::kCut) return;
    writer_.WriteWithin(bytes, PatienceLeft());
  }

  // Where frames and the hand-back go: the program's own descriptor of the terminal, else
  // standard output itself (written in pieces a terminal takes).
  files::Descriptor own_terminal_{OpenOwnTerminalDescriptor()};
  const files::PosixWriter writer_{own_terminal_.get() >= 0 ? own_terminal_.get() : STDOUT_FILENO};
  PosixKeyboard keyboard_;
  Presenter presenter_{ReadTerminalCapabilities()};
  const TextScreen* last_screen_ = nullptr;
  CursorState last_cursor_;  // as the last frame leaves it
  std::int64_t last_frame_ = 0;
  // Offers of a frame left before the clock is looked at, and what the next count comes from.
  int offers_until_look_ = 1;
  std::uint32_t look_stride_ = 1;
  bool frame_cut_ = false;
  bool in_background_ = false;  // the last frame offered found the process in the background
  std::optional<std::chrono::steady_clock::time_point> way_out_deadline_;
};

}  // namespace

namespace host {

bool CanShowScreen() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && (term == nullptr || std::string_view(term) != "dumb");
}

std::unique_ptr<ConsoleOutput> MakeScreenOutput() { return std::make_unique<TerminalOutput>(); }

}  // namespace host

}  // namespace quentix::console
