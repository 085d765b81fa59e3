// The frames of a run in a terminal, read back through the emulator while the program is held
// with SIGSTOP: each shows one call whole, and a log that repeats its calls still shows them
// change from frame to frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pty/pty_session.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {
namespace {

using namespace std::chrono_literals;

// As many calls as the example log holds: the count at which every frame once fell on the same
// call.
constexpr int kCallsPerCycle = 32;
constexpr const char* kNodePhone = "555-0100";

// The seven values of one call as the progress screen shows them, each of one fixed length, so
// no value is padded over a longer one before it.
struct ShownCall {
  std::string date_on, time_on, node_phone, name, minutes, date_off, time_off;
  friend bool operator==(const ShownCall&, const ShownCall&) = default;
};

// The texts joined, appended one by one (GCC 12 at -O3 warns of a chain of temporaries).
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined += part;
  return joined;
}

// 0-99 as two digits.
std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// Call k of the cycle (0-31): every value differs from the call before and after it.
ShownCall CycleCall(int k) {
  const std::string day = TwoDigits(1 + k);
  return {Joined({TwoDigits(1 + k % 12), "-", day, "-93"}),
          Joined({TwoDigits(k % 24), ":", TwoDigits(k)}),
          kNodePhone,
          Joined({"CALLER NUMBER ", TwoDigits(k)}),
          Joined({" ", std::to_string(10 + k), " "}),
          Joined({TwoDigits(1 + (k + 5) % 12), "-", day, "-93"}),
          Joined({TwoDigits((k + 1) % 24), ":", TwoDigits(59 - k)})};
}

// The cycle in the board software's layout with CR LF line ends, each call in its three lines.
std::string CycleLog() {
  std::string log;
  for (int k = 0; k < kCallsPerCycle; ++k) {
    const ShownCall call = CycleCall(k);
    log += call.date_on + " (" + call.time_on + ") (1) " + call.name + " (14400E) (G) CEDAR HOLLOW, OH\r\n";
    log += "      Minutes Used: " + call.minutes.substr(1, 2) + "\r\n";
    log += call.date_off + " (" + call.time_off + ") (1) " + call.name + " Off Normally\r\n";
  }
  return log;
}

// The cells' glyphs from (row, col) on, '?' for anything outside ASCII.
std::string Shown(const pty::PtySession& session, int row, int col, int length) {
  std::string text;
  for (int at = col; at < col + length; ++at) {
    const char32_t glyph = session.Cell(row, at).glyph;
    text += glyph < 128 ? static_cast<char>(glyph) : '?';
  }
  return text;
}

ShownCall ShownOnScreen(const pty::PtySession& session) {
  std::string name = Shown(session, 7, 21, 25);
  name.erase(name.find_last_not_of(' ') + 1);
  return {Shown(session, 17, 24, 8), Shown(session, 17, 51, 5), Shown(session, 12, 45, 8), name,
          Shown(session, 12, 28, 4), Shown(session, 22, 24, 8), Shown(session, 22, 51, 5)};
}

std::string Describe(const ShownCall& c) {
  return c.date_on + " " + c.time_on + " " + c.node_phone + " [" + c.name + "] [" + c.minutes +
         "] " + c.date_off + " " + c.time_off;
}

// Which call of the cycle the screen shows whole, or -1.
int WholeCallShown(const ShownCall& shown) {
  for (int k = 0; k < kCallsPerCycle; ++k) {
    if (shown == CycleCall(k)) return k;
  }
  return -1;
}

// Whether the stopped process is inside the write of a frame: in a write to the terminal (not
// to the bill, where a busy disk may hold it for long), or in the wait for the terminal to take
// the rest of a frame it took only a piece of.
bool HeldInAWrite(int pid) {
  const std::string process = "/proc/" + std::to_string(pid);
  std::ifstream syscall(process + "/syscall");
  long number = -1;
  std::string first_argument;
  syscall >> number >> first_argument;
  if (number == SYS_ppoll) return true;
  if (number != SYS_write) return false;
  const long descriptor = std::stol(first_argument, nullptr, 16);
  std::error_code error;
  return std::filesystem::read_symlink(process + "/fd/" + std::to_string(descriptor), error) ==
         std::filesystem::read_symlink(process + "/fd/1", error);
}

// Takes in output until the program has written nothing for a while.
void PumpUntilQuiet(pty::PtySession& session) {
  std::size_t taken = session.output().size();
  for (;;) {
    session.Pump(20ms);
    if (session.output().size() == taken) return;
    taken = session.output().size();
  }
}

TEST(WholeCallFramesTest, ARepeatedLogShowsWholeCallsThatChangeFromFrameToFrame) {
  ScopedTempDir dir;
  // The cycle over and over, as a newcomer makes a long log from the example: 1,280,000 calls
  // (160 MB), more than the samples below take in a fast build.
  const std::string cycle = CycleLog();
  std::string log;
  log.reserve(cycle.size() * 40000);
  for (int i = 0; i < 40000; ++i) log += cycle;
  dir.WriteFile("REPEAT.LOG", log);
  dir.WriteFile("REPEAT.CNF", std::string("REPEAT.LOG\r\nBILL.DAT\r\nNode 1\r\n") + kNodePhone + "\r\n");
  pty::PtyOptions options;
  options.working_dir = dir.path().string();
  pty::PtySession session({QUENTIX_BINARY, "REPEAT.CNF"}, options);
  ASSERT_TRUE(session.WaitFor([&] { return WholeCallShown(ShownOnScreen(session)) >= 0; }, 30s))
      << "no call shown: " << Describe(ShownOnScreen(session));

  // Held, then let run until it writes and two milliseconds more: more than a frame's time has
  // passed at every start, so the first frame the program may show comes at once, wherever in
  // the cycle the hold left it. A hold that lands in a write may cut a frame (the terminal takes
  // a long frame in pieces), so the program runs on a moment until it is held outside one.
  const auto hold = [&session] {
    for (int attempt = 0;; ++attempt) {
      session.Signal(SIGSTOP);
      ASSERT_TRUE(session.WaitFor([&] { return session.Stopped(); }, 10s));
      if (!HeldInAWrite(session.pid()) || attempt == 100) break;
      session.Signal(SIGCONT);
      session.WaitFor([] { return false; }, 5ms);
    }
    PumpUntilQuiet(session);
  };
  hold();
  constexpr int kSamples = 8;
  std::vector<int> calls_seen;
  for (int sample = 0; sample < kSamples; ++sample) {
    // Let run until it has written again (a loaded machine may not run it at once), and a
    // moment more, its frames taken in as it runs.
    const std::size_t written = session.output().size();
    session.Signal(SIGCONT);
    session.WaitFor([&] { return session.output().size() > written; }, 10s);
    session.WaitFor([] { return false; }, 2ms);
    hold();
    const ShownCall shown = ShownOnScreen(session);
    const int call = WholeCallShown(shown);
    EXPECT_GE(call, 0) << "sample " << sample << " shows a call half written: " << Describe(shown);
    calls_seen.push_back(call);
  }
  EXPECT_FALSE(session.ScreenContains("Operation completed")) << "the log ran out before the samples";
  const std::set<int> different(calls_seen.begin(), calls_seen.end());
  EXPECT_GE(different.size(), 3u) << "the frames showed only these calls over " << kSamples
                                  << " samples: " << ::testing::PrintToString(calls_seen);
}

}  // namespace
}  // namespace quentix::testing
