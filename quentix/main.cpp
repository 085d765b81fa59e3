#include <chrono>
#include <optional>
#include <span>

#include "console/console.h"
#include "console/console_devices.h"
#include "console/posix_terminal.h"
#include "console/text_screen.h"
#include "files/channel_table.h"
#include "files/posix_file_system.h"
#include "files/posix_signal_policy.h"
#include "quentix/command_options.h"
#include "quentix/console_screens.h"
#include "quentix/run_sequence.h"
#include "quentix/standard_error_report.h"
#include "window/direct_video.h"
#include "window/frame_sleep.h"
#include "window/paced_display_clock.h"

namespace {

// The run, with every file closed, the terminal handed back and standard error's lines written
// by the time it returns its status.
int Run(int argc, char** argv) {
  // Declared first, so its lines reach standard error after the terminal is handed back.
  quentix::StandardErrorReport report;
  // The terminal is handed back last, after the console has presented its final picture.
  quentix::console::TerminalSession session;
  quentix::console::TextScreen screen;
  quentix::console::Console console(screen, session.output());
  // Windows grow at the hardware's pace only where someone sees them: not in redirected output.
  quentix::window::PacedDisplayClock clock(
      console, session.shows_screen() ? quentix::window::PacedDisplayClock::Sleeper(
                                            quentix::window::SleepFor)
                                      : [](std::chrono::nanoseconds) {});
  quentix::window::DirectVideo video(screen, clock);
  quentix::ConsoleScreens screens(console, video);
  // A wait for a slow pipe or a device shows the latest screen first.
  quentix::files::PosixFileSystem host_files(quentix::files::PosixHostWaits{[&console] { console.Present(); }});
  // A bill on the screen's devices goes through the console.
  quentix::console::ConsoleDevices file_system(host_files, console, session.shows_screen());
  quentix::files::ChannelTable channels(file_system);
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return report.Keep(quentix::RunSequence(arguments, file_system, channels, screens,
                                          quentix::files::PendingStopSignal));
}

}  // namespace

int main(int argc, char** argv) {
  // --help, -h and --version print their text and end before anything touches the terminal.
  if (const std::optional<quentix::PrintedAnswer> answer = quentix::AnswerWithoutRun(argc, argv)) {
    return quentix::PrintAnswer(*answer);
  }
  quentix::files::InstallSignalPolicy();
  const int status = Run(argc, argv);
  // A run a stop ended ends the process by that signal, as the shell expects of a stopped
  // program (a loop of runs stops too).
  if (const int stop = quentix::files::PendingStopSignal(); stop != 0 && status == quentix::kStopSignalStatusBase + stop) {
    quentix::files::EndByStopSignal(stop);
  }
  return status;
}
