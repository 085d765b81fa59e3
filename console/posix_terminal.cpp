#include "console/posix_terminal.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/posix_terminal_capabilities.h"
#include "console/posix_keyboard.h"
#include "console/posix_signals.h"
#include "console/posix_write_all.h"
#include "console/presenter.h"
#include "console/redirected_output.h"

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

// Writes the bytes on the way out of the program, never throwing: all of them while no stop
// has come, then what a stalled descriptor takes within the patience. True when all went out.
bool WriteOnTheWayOut(std::string_view bytes, std::chrono::milliseconds patience) {
  if (WriteUntilStopped(STDOUT_FILENO, bytes)) return true;
  return WriteWithin(STDOUT_FILENO, bytes, patience);
}

// The terminal: frames from the presenter, the cursor handed back at the end.
class TerminalOutput final : public ConsoleOutput {
 public:
  TerminalOutput() : keyboard_(STDOUT_FILENO) { UpdateSize(); }

  ~TerminalOutput() override {
    if (presenter_.painted()) {
      // A frame cut short may have left the terminal inside an escape sequence: CAN ends it.
      std::string hand_back = frame_cut_ ? std::string(1, kCancelSequence) : std::string();
      hand_back += presenter_.Restore(last_cursor_);
      WriteOnTheWayOut(hand_back, PatienceLeft());
    }
    SetHandBackText({});
    SetFrameInFlight(false);
  }

  void Refresh(const TextScreen& screen, const CursorState& cursor) override {
    // The console tells of its changes a few at a time, so the clock is looked at each time.
    if (NowNanoseconds() - last_frame_ >= kFrameNanoseconds || RepaintPending()) {
      Present(screen, cursor);
    }
  }

  void Present(const TextScreen& screen, const CursorState& cursor) override {
    last_screen_ = &screen;
    // Once a frame was cut, nothing but the hand-back goes out.
    if (frame_cut_) return;
    if (TakeRepaint()) {
      UpdateSize();
      presenter_.Invalidate();
      if (TakeContinued()) keyboard_.ReapplyMode();
    }
    last_frame_ = NowNanoseconds();
    const std::string frame = presenter_.Frame(screen, cursor);
    if (frame.empty() && cursor == last_cursor_) return;
    // Set before the frame goes out: a hand-back at any moment from here on leaves the cursor
    // where this frame puts it.
    last_cursor_ = cursor;
    SetHandBackText(presenter_.Restore(cursor));
    if (!frame.empty()) {
      // Not written with the stops held back: a stop ends a write to a stalled terminal at
      // once, and the hand-back then cancels what was cut.
      frame_cut_ = true;
      SetFrameInFlight(true);
      if (PendingStopSignal() == 0) {
        WriteAllOrStop(STDOUT_FILENO, frame);
      } else if (!WriteWithin(STDOUT_FILENO, frame, PatienceLeft())) {
        return;  // the last pictures after a stop, as far as the terminal takes them
      }
      SetFrameInFlight(false);
      frame_cut_ = false;
    }
  }

  void ArmKeyWait() override { keyboard_.Arm(); }
  void WaitForKey() override {
    keyboard_.WaitForKey([this] {
      if (last_screen_ != nullptr) Present(*last_screen_, last_cursor_);
    });
  }

  void Bell() override { presenter_.Bell(); }
  void ScreenCleared(Attribute attr) override { presenter_.ClearTerminal(attr); }

 private:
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

  PosixKeyboard keyboard_;
  Presenter presenter_{ReadTerminalCapabilities()};
  const TextScreen* last_screen_ = nullptr;
  CursorState last_cursor_;  // as the last frame leaves it
  std::int64_t last_frame_ = 0;
  bool frame_cut_ = false;
  std::optional<std::chrono::steady_clock::time_point> way_out_deadline_;
};

// The redirected output's bytes on their way to standard output.
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { WriteAllOrStop(STDOUT_FILENO, bytes); }
  // After a stop, only what goes out at once: the texts are not worth a wait.
  void WriteOnTheWayOut(std::string_view bytes) override {
    console::WriteOnTheWayOut(bytes, std::chrono::milliseconds(0));
  }
};

}  // namespace

bool CanShowScreen() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && (term == nullptr || std::string_view(term) != "dumb");
}

std::unique_ptr<ConsoleOutput> MakeProcessOutput() {
  if (CanShowScreen()) return std::make_unique<TerminalOutput>();
  return std::make_unique<RedirectedOutput>(std::make_unique<StandardOutputSink>());
}

TerminalSession::TerminalSession() {
  InstallSignalHandlers();
  shows_screen_ = CanShowScreen();
  output_ = MakeProcessOutput();
}

TerminalSession::~TerminalSession() {
  output_.reset();
  RestoreOutputFlags();
}

}  // namespace quentix::console
