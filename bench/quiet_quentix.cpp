// The extraction job alone: quentix's run sequence, file layer and bill file with screens that
// draw nothing, so the bench can tell the job's cost from the screens'.
//
//   quiet_quentix <file.cnf>

#include <span>

#include "files/channel_table.h"
#include "files/command_tail.h"
#include "files/host_file_system.h"
#include "quentix/quiet_screens.h"
#include "quentix/run_sequence.h"

int main(int argc, char** argv) {
  quentix::files::HostFileSystem file_system;
  quentix::files::ChannelTable channels(file_system);
  quentix::QuietScreens screens;
  const quentix::Text tail = quentix::files::CommandTail(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
  return quentix::RunSequence(tail, channels, screens, [] { return 0; });
}
