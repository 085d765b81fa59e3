#include <utility>

#include "console/posix_terminal.h"
#include "files/posix_file_system.h"
#include "files/posix_signal_policy.h"
#include "quentix/host.h"
#include "quentix/run_sequence.h"

namespace quentix::host {
namespace {

// The terminal on standard output, or the redirected texts.
class PosixConsoleSession final : public ConsoleSession {
 public:
  console::ConsoleOutput& output() override { return session_.output(); }
  bool shows_screen() const override { return session_.shows_screen(); }

 private:
  console::TerminalSession session_;
};

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
  return arguments;
}

void InstallStopPolicy() { files::InstallSignalPolicy(); }

int PendingStop() { return files::PendingStopSignal(); }

std::unique_ptr<ConsoleSession> OpenConsoleSession() { return std::make_unique<PosixConsoleSession>(); }

std::unique_ptr<files::FileSystem> OpenFileSystem(std::function<void()> before_blocking) {
  return std::make_unique<files::PosixFileSystem>(files::PosixHostWaits{std::move(before_blocking)});
}

int EndOfRun(int status) {
  // A shell sees the process killed by the stop signal, and a loop of runs stops too.
  if (const int stop = files::PendingStopSignal(); stop != 0 && status == kStopSignalStatusBase + stop) {
    files::EndByStopSignal(stop);
  }
  return status;
}

}  // namespace quentix::host
