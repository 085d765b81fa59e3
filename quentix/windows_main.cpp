#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_devices.h"
#include "console/text_screen.h"
#include "console/windows_redirected_output.h"
#include "console/windows_stop_events.h"
#include "files/channel_table.h"
#include "files/windows_file_system.h"
#include "files/windows_text_encoding.h"
#include "quentix/console_screens.h"
#include "quentix/run_sequence.h"
#include "quentix/standard_error_report.h"
#include "window/direct_video.h"
#include "window/paced_display_clock.h"

namespace {

// The arguments as the code page 437 bytes the run reads, from the Unicode command line (argv
// would hold them in the ANSI code page). A character with no such byte becomes '?', which no
// DOS name may hold.
std::vector<std::string> Cp437Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int index = 1; index < count; ++index) {
    std::string bytes;
    for (const wchar_t* character = wide[index]; *character != L'\0'; ++character) {
      const std::optional<std::string> byte = quentix::files::WideToCp437(std::wstring_view(character, 1));
      bytes += byte ? *byte : "?";
    }
    arguments.push_back(std::move(bytes));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace

// The Windows program, for the batch job: the texts go to standard output in their plain form
// (the screen in a Windows console comes with the console host of its own).
int main() {
  quentix::console::InstallStopHandler();
  // Declared first, so its lines reach standard error after the output's last texts.
  quentix::StandardErrorReport report;
  const auto output = quentix::console::MakeWindowsRedirectedOutput();
  constexpr bool kShowsScreen = false;
  quentix::console::TextScreen screen;
  quentix::console::Console console(screen, *output);
  // Windows grow at the hardware's pace only where someone sees them.
  quentix::window::PacedDisplayClock clock(console, [](std::chrono::nanoseconds) {});
  quentix::window::DirectVideo video(screen, clock);
  quentix::ConsoleScreens screens(console, video);
  // A read or write of a pipe or a device that a stop cancels ends the run.
  quentix::files::WindowsFileSystem host_files(quentix::console::PendingStopEvent);
  quentix::console::ConsoleDevices file_system(host_files, console, kShowsScreen);
  quentix::files::ChannelTable channels(file_system);
  const std::vector<std::string> argument_bytes = Cp437Arguments();
  std::vector<const char*> arguments;
  for (const std::string& argument : argument_bytes) arguments.push_back(argument.c_str());
  const int status = report.Keep(quentix::RunSequence(arguments, file_system, channels, screens,
                                                      quentix::console::PendingStopEvent));
  // The files are closed: a stop handler waiting for that may now return.
  quentix::console::MarkFilesClosed();
  // A stop ends the process as Ctrl-C ends a Windows program.
  return quentix::console::PendingStopEvent() != 0 && status >= quentix::kStopSignalStatusBase
             ? quentix::console::kStoppedExitStatus
             : status;
}
