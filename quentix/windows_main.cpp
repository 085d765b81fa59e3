#include <chrono>
#include <span>

#include "console/console.h"
#include "console/console_devices.h"
#include "console/text_screen.h"
#include "console/windows_redirected_output.h"
#include "console/windows_stop_events.h"
#include "files/channel_table.h"
#include "files/windows_file_system.h"
#include "quentix/console_screens.h"
#include "quentix/run_sequence.h"
#include "quentix/standard_error_report.h"
#include "window/direct_video.h"
#include "window/paced_display_clock.h"

// The Windows program, for the batch job: the texts go to standard output in their plain form
// (the screen in a Windows console comes with the console host of its own).
int main(int argc, char** argv) {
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
  quentix::files::WindowsFileSystem host_files;
  quentix::console::ConsoleDevices file_system(host_files, console, kShowsScreen);
  quentix::files::ChannelTable channels(file_system);
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  const int status = report.Keep(quentix::RunSequence(arguments, file_system, channels, screens,
                                                      quentix::console::PendingStopEvent));
  // A stop ends the process as Ctrl-C ends a Windows program.
  return quentix::console::PendingStopEvent() != 0 && status >= quentix::kStopSignalStatusBase
             ? quentix::console::kStoppedExitStatus
             : status;
}
