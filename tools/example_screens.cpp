#include "tools/example_screens.h"

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "console/console_output.h"
#include "files/channel_table.h"
#include "files/command_tail.h"
#include "files/host_file_system.h"
#include "quentix/console_screens.h"
#include "quentix/run_sequence.h"
#include "window/direct_video.h"
#include "window/display_clock.h"

namespace quentix::tools {
namespace {

namespace fs = std::filesystem;

// Shows nothing and never waits; keeps the screen as presented at the key wait.
class CapturingOutput final : public console::ConsoleOutput {
 public:
  void Refresh(const console::TextScreen&, const console::CursorState&) override {}
  void Present(const console::TextScreen& screen, const console::CursorState&) override {
    presented_ = screen;
  }
  void WaitForKey() override { at_key_wait = presented_; }
  void Bell() override {}

  std::optional<console::TextScreen> at_key_wait;

 private:
  console::TextScreen presented_;
};

// Windows appear at once: the picture does not depend on the pace.
class InstantClock final : public window::DisplayClock {
 public:
  void WaitTicks(std::uint32_t) override {}
};

struct Run {
  int status = 0;
  console::TextScreen screen;
  std::optional<console::TextScreen> at_key_wait;
};

// The program with this one argument, in the working directory.
Run RunProgram(const char* argument) {
  Run run;
  CapturingOutput output;
  InstantClock clock;
  console::Console console(run.screen, output);
  window::DirectVideo video(run.screen, clock);
  ConsoleScreens screens(console, video);
  files::HostFileSystem file_system;
  files::ChannelTable channels(file_system);
  const char* const arguments[] = {argument};
  run.status = RunSequence(files::CommandTail(arguments), channels, screens, [] { return 0; });
  run.at_key_wait = output.at_key_wait;
  return run;
}

// A fresh directory under the system's temporary directory, removed with all it holds.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device random;
    for (;;) {
      path_ = fs::temp_directory_path() / ("quentix-pictures-" + std::to_string(random()));
      if (fs::create_directory(path_)) break;
    }
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The process works in a directory for a scope: the configuration's paths are relative to it.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

}  // namespace

ExampleScreens RunExamples(const fs::path& examples) {
  ScratchDirectory scratch;
  // The configuration names its files relative to the directory above examples/.
  fs::create_directory(scratch.path() / "examples");
  for (const char* name : {"NODE1.CNF", "CALLER1"}) {
    fs::copy_file(examples / name, scratch.path() / "examples" / name);
  }
  WorkingDirectory here(scratch.path());

  ExampleScreens screens;
  const Run example = RunProgram("examples/NODE1.CNF");
  if (example.status != 0 || !example.at_key_wait) {
    throw std::runtime_error("the example run did not reach its key wait (status " +
                             std::to_string(example.status) + ")");
  }
  screens.completion = *example.at_key_wait;

  const Run missing = RunProgram("examples/MISSING.CNF");
  if (missing.status != static_cast<int>(FailureKind::kFileNotFound)) {
    throw std::runtime_error("the run without configuration file ended with status " +
                             std::to_string(missing.status));
  }
  screens.failure = missing.screen;
  return screens;
}

}  // namespace quentix::tools
