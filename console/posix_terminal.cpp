#include "console/posix_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

#include "console/posix_terminal_capabilities.h"
#include "console/posix_keyboard.h"
#include "console/posix_write_all.h"
#include "console/presenter.h"
#include "files/stop_request.h"
#include "console/redirected_output.h"
#include "files/posix_descriptor.h"
#include "files/posix_signal_policy.h"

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
bool WriteOnTheWayOut(int fd, std::string_view bytes, std::chrono::milliseconds patience) {
  if (WriteUntilStopped(fd, bytes)) return true;
  return WriteWithin(fd, bytes, patience);
}

// The terminal on standard output opened again, not to block: a description of the program's
// own, whose flags it may set, unlike standard output's, which it shares with the shell. -1
// when the terminal has no name to open.
int OpenOwnTerminalDescriptor() {
  const char* name = ttyname(STDOUT_FILENO);
  if (name == nullptr) return -1;
  for (;;) {
    const int fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The terminal: frames from the presenter, the cursor handed back at the end.
class TerminalOutput final : public ConsoleOutput {
 public:
  TerminalOutput() : keyboard_(STDOUT_FILENO) {
    UpdateSize();
    files::SetHandBackDescriptor(screen_fd());
  }

  ~TerminalOutput() override {
    if (presenter_.painted()) {
      // A frame cut short may have left the terminal inside an escape sequence: CAN ends it.
      std::string hand_back = frame_cut_ ? std::string(1, files::kCancelSequence) : std::string();
      // After a stop the prompt comes next, below the picture; else the cursor stands where
      // the console left it (below the failure screen's help text, at the top of a cleared one).
      hand_back += files::PendingStopSignal() != 0 ? presenter_.RestoreBelowPicture()
                                                   : presenter_.Restore(last_cursor_);
      WriteOnTheWayOut(screen_fd(), hand_back, PatienceLeft());
    }
    files::SetHandBackText({});
    files::SetFrameInFlight(false);
    files::SetHandBackDescriptor(-1);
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

  void Present(const TextScreen& screen, const CursorState& cursor) override {
    last_screen_ = &screen;
    // Once a frame was cut, nothing but the hand-back goes out.
    if (frame_cut_) return;
    if (files::TakeRepaint()) {
      UpdateSize();
      presenter_.Invalidate();
      if (files::TakeContinued()) keyboard_.ReapplyMode();
    }
    last_frame_ = NowNanoseconds();
    const std::string frame = presenter_.Frame(screen, cursor);
    if (frame.empty() && cursor == last_cursor_) return;
    // Set before the frame goes out: a hand-back at any moment from here on leaves the cursor
    // where this frame puts it.
    last_cursor_ = cursor;
    files::SetHandBackText(presenter_.Restore(cursor));
    if (!frame.empty()) {
      // A stop ends a wait for a stalled terminal at once, and the hand-back then cancels
      // what was cut.
      frame_cut_ = true;
      files::SetFrameInFlight(true);
      if (files::PendingStopSignal() == 0) {
        WriteAllOrStop(screen_fd(), frame);
      } else if (!WriteWithin(screen_fd(), frame, PatienceLeft())) {
        return;  // the last pictures after a stop, as far as the terminal takes them
      }
      files::SetFrameInFlight(false);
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

  int screen_fd() const { return own_terminal_.get() >= 0 ? own_terminal_.get() : STDOUT_FILENO; }

  // Where frames and the hand-back go: the program's own descriptor of the terminal, else
  // standard output itself (written in pieces a terminal takes).
  files::Descriptor own_terminal_{OpenOwnTerminalDescriptor()};
  PosixKeyboard keyboard_;
  Presenter presenter_{ReadTerminalCapabilities()};
  const TextScreen* last_screen_ = nullptr;
  CursorState last_cursor_;  // as the last frame leaves it
  std::int64_t last_frame_ = 0;
  // Offers of a frame left before the clock is looked at, and what the next count comes from.
  int offers_until_look_ = 1;
  std::uint32_t look_stride_ = 1;
  bool frame_cut_ = false;
  std::optional<std::chrono::steady_clock::time_point> way_out_deadline_;
};

// Standard output opened again, not to block, where it is a pipe or a device: a description of
// the program's own, so a full pipe ends a write at once instead of holding it outside the one
// wait, and a whole buffer goes in one write. -1 for an ordinary file (a write to it never
// waits) and for what cannot be opened again (a socket, a pipe nobody reads); standard output
// itself is then written in pieces that cannot block.
int OpenOwnOutputDescriptor() {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) return -1;
  for (;;) {
    const int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The redirected output's bytes on their way to standard output. The first write it refuses
// is kept, with the count of bytes that went out before it, and the rest dropped: the texts
// are the run's only output beside the bill, so the run's report tells of it.
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    if (!WriteCounted(bytes)) throw files::StopRequest{files::PendingStopSignal()};
  }
  // After a stop, only what goes out at once: the texts are not worth a wait.
  void WriteOnTheWayOut(std::string_view bytes) override {
    std::string_view rest = bytes;
    if (!WriteCounted(rest)) WriteWithin(fd(), rest, std::chrono::milliseconds(0));
  }
  std::optional<OutputRefusal> FirstRefusal() const override { return refusal_; }

 private:
  // False when a stop cut the write short; `bytes` then keeps what is left.
  bool WriteCounted(std::string_view& bytes) {
    if (refusal_) return true;
    const std::size_t size = bytes.size();
    int refused = 0;
    const bool whole_or_refused = WriteUntilStopped(fd(), bytes, refused);
    written_ += size - bytes.size();
    if (refused != 0) refusal_ = OutputRefusal{refused, written_};
    return whole_or_refused;
  }

  int fd() const { return own_output_.get() >= 0 ? own_output_.get() : STDOUT_FILENO; }

  files::Descriptor own_output_{OpenOwnOutputDescriptor()};
  std::uint64_t written_ = 0;
  std::optional<OutputRefusal> refusal_;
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
  shows_screen_ = CanShowScreen();
  output_ = MakeProcessOutput();
}

TerminalSession::~TerminalSession() { output_.reset(); }

}  // namespace quentix::console
