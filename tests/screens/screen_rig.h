#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_screen.h"
#include "files/channel_table.h"
#include "files/host_file_system.h"
#include "quentix/console_screens.h"
#include "quentix/run_screens.h"
#include "quentix/run_sequence.h"
#include "tests/support/counting_display_clock.h"
#include "tests/support/fake_console_output.h"
#include "tests/support/fake_plain_output.h"
#include "tests/support/scoped_current_directory.h"
#include "window/direct_video.h"

namespace quentix::testing {

// A console output that never waits and keeps the screen as it was shown at each key wait.
class KeyWaitOutput : public FakeConsoleOutput {
 public:
  void WaitForKey() override {
    FakeConsoleOutput::WaitForKey();
    at_key_waits.push_back(presented);
  }
  std::vector<console::TextScreen> at_key_waits;
};

// The screen and the console's colours right after one screen step.
struct Snapshot {
  std::string step;
  console::TextScreen screen;
  int fore = 0;
  int back = 0;
  console::CursorState cursor;
};

// The program's own screens, with a snapshot taken after each step.
class SnapshotScreens final : public RunScreens {
 public:
  SnapshotScreens(RunScreens& inner, const console::Console& console)
      : inner_(inner), console_(console) {}

  void PrepareScreen() override {
    inner_.PrepareScreen();
    Take("PrepareScreen");
  }
  void DrawProgressScreen() override {
    inner_.DrawProgressScreen();
    Take("DrawProgressScreen");
  }
  void ShowCall(const BillRecord& call) override {
    inner_.ShowCall(call);
    Take("ShowCall");
  }
  void ShowCompletion(const Text& node) override {
    inner_.ShowCompletion(node);
    Take("ShowCompletion");
  }
  void ShowFailure() override {
    inner_.ShowFailure();
    Take("ShowFailure");
  }
  void ShowPlainReport(int code, const Text& message, const Text& where) override {
    inner_.ShowPlainReport(code, message, where);
    Take("ShowPlainReport");
  }

  // The snapshots of one kind of step, in order.
  std::vector<Snapshot> Of(std::string_view step) const {
    std::vector<Snapshot> found;
    for (const Snapshot& s : snapshots) {
      if (s.step == step) found.push_back(s);
    }
    return found;
  }

  std::vector<Snapshot> snapshots;

 private:
  void Take(std::string step) {
    snapshots.push_back({std::move(step), console_.screen(), console_.ForeColor(),
                         console_.BackColor(), console_.cursor()});
  }

  RunScreens& inner_;
  const console::Console& console_;
};

// The program's screens over a console output for tests and a clock that only counts, run
// through the real run sequence on real files in a directory. The output shows the cells
// (KeyWaitOutput) or, as redirected standard output, only the texts (FakePlainOutput).
template <class Output>
struct BasicScreenRig {
  // Runs the program with this command tail in the directory; returns its exit status.
  int Run(const std::filesystem::path& directory, const Text& command_tail) {
    testing::ScopedCurrentDirectory here(directory);
    files::HostFileSystem file_system;
    files::ChannelTable channels(file_system);
    return RunSequence(command_tail, channels, snapshots, [] { return 0; });
  }

  console::TextScreen screen;
  Output output;
  CountingDisplayClock clock;
  console::Console console{screen, output};
  window::DirectVideo video{screen, clock};
  ConsoleScreens screens{console, video};
  SnapshotScreens snapshots{screens, console};
};

using ScreenRig = BasicScreenRig<KeyWaitOutput>;
using PlainScreenRig = BasicScreenRig<FakePlainOutput>;

}  // namespace quentix::testing
