#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string_view>
#include <utility>

#include "console/windows_console_output.h"
#include "console/windows_redirected_output.h"
#include "console/windows_stop_events.h"
#include "files/windows_file_system.h"
#include "files/windows_text_encoding.h"
#include "quentix/host.h"
#include "quentix/run_sequence.h"

namespace quentix::host {
namespace {

// The screen in the console where standard output is one, else the texts in their plain form
// on standard output. The console is handed back when this goes.
class WindowsConsoleSession final : public ConsoleSession {
 public:
  console::ConsoleOutput& output() override { return *output_; }
  bool shows_screen() const override { return shows_screen_; }

 private:
  const bool shows_screen_ = console::StandardOutputIsConsole();
  const std::unique_ptr<console::ConsoleOutput> output_ =
      shows_screen_ ? console::MakeWindowsConsoleOutput() : console::MakeWindowsRedirectedOutput();
};

}  // namespace

// The arguments as the code page 437 bytes the run reads, from the Unicode command line (argv
// would hold them in the ANSI code page). A character with no such byte becomes '?', which no
// DOS name may hold.
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int index = 1; index < count; ++index) {
    std::string bytes;
    for (const wchar_t* character = wide[index]; *character != L'\0'; ++character) {
      const std::optional<std::string> byte = files::WideToCp437(std::wstring_view(character, 1));
      bytes += byte ? *byte : "?";
    }
    arguments.push_back(std::move(bytes));
  }
  LocalFree(wide);
  return arguments;
}

void InstallStopPolicy() { console::InstallStopHandler(); }

int PendingStop() { return console::PendingStopEvent(); }

std::unique_ptr<ConsoleSession> OpenConsoleSession() { return std::make_unique<WindowsConsoleSession>(); }

// A read or write of a pipe or a device that a stop cancels ends the run.
std::unique_ptr<files::FileSystem> OpenFileSystem(std::function<void()>) {
  return std::make_unique<files::WindowsFileSystem>(console::PendingStopEvent);
}

int EndOfRun(int status) {
  // The files are closed and the console handed back: a stop handler waiting for that may now
  // return (after a close event the process ends when it does).
  console::MarkFilesClosed();
  // A stop ends the process as Ctrl-C ends a Windows program.
  if (console::PendingStopEvent() != 0 && status >= kStopSignalStatusBase) return console::kStoppedExitStatus;
  return status;
}

}  // namespace quentix::host
