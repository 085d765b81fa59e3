#include <chrono>
#include <span>

#include "console/console.h"
#include "console/posix_terminal.h"
#include "console/text_screen.h"
#include "files/channel_table.h"
#include "files/command_tail.h"
#include "files/posix_file_system.h"
#include "quentix/console_screens.h"
#include "quentix/run_sequence.h"
#include "window/direct_video.h"
#include "window/frame_sleep.h"
#include "window/paced_display_clock.h"

int main(int argc, char** argv) {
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
  quentix::files::PosixFileSystem file_system;
  quentix::files::ChannelTable channels(file_system);
  const quentix::Text tail = quentix::files::CommandTail(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
  return quentix::RunSequence(tail, channels, screens, quentix::console::PendingStopSignal);
}
