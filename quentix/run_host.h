#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_devices.h"
#include "console/console_session.h"
#include "console/text_screen.h"
#include "files/channel_table.h"
#include "files/host_file_system.h"
#include "quentix/console_screens.h"
#include "quentix/run_sequence.h"
#include "quentix/standard_error_report.h"
#include "window/direct_video.h"
#include "window/paced_display_clock.h"

namespace quentix {

// The one owner of a run's host resources: the console session, the screens, the host's file
// services and the channels, built over each other in this order. Members go in the reverse
// order, so the way out is:
//   1. the channels close every file still open (the bill's last block written);
//   2. the console presents its last picture;
//   3. the console session hands the terminal back (mode, colours, cursor; after a failure
//      the rows below the help text cleared in the terminal's own colours);
//   4. the report writes its lines to standard error, below the screen's text.
// The stop policy is the process's (files::InstallStopPolicy) and is set before one is built;
// the process ends after it is gone (host::EndOfRun).
class RunHost {
 public:
  RunHost();
  RunHost(const RunHost&) = delete;
  RunHost& operator=(const RunHost&) = delete;

  // The run on the arguments after the program's name; answers its exit status. What it has to
  // say goes to standard error when this object goes.
  int Run(const std::vector<std::string>& arguments);

 private:
  // Standard output that refused the run's texts is told of among the report's lines.
  void TellOfRefusedOutput(RunOutcome& outcome);

  StandardErrorReport report_;
  console::ConsoleSession session_;
  console::TextScreen screen_;
  console::Console console_;
  window::PacedDisplayClock clock_;
  window::DirectVideo video_;
  ConsoleScreens screens_;
  files::HostFileSystem host_files_;
  // A bill on the screen's devices goes through the console.
  console::ConsoleDevices file_system_;
  files::ChannelTable channels_;
};

}  // namespace quentix
