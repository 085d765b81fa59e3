#include "quentix/run_host.h"

#include <chrono>
#include <new>
#include <optional>
#include <utility>

#include "files/standard_streams.h"
#include "files/stop_policy.h"
#include "files/stop_request.h"
#include "quentix/run_warnings.h"

#include "quentix/run_sequence.h"
#include "window/frame_sleep.h"

namespace quentix {
namespace {

// Windows grow at the hardware's pace only where someone sees them: not in redirected output.
window::PacedDisplayClock::Sleeper FrameSleep(bool shows_screen) {
  if (shows_screen) return window::SleepFor;
  return [](std::chrono::nanoseconds) {};
}

}  // namespace

RunHost::RunHost()
    : session_(console::OpenConsoleSession()),
      console_(screen_, *session_.output),
      clock_(console_, FrameSleep(session_.shows_screen)),
      video_(screen_, clock_),
      screens_(console_, video_),
      // A wait for a slow pipe or a device shows the latest screen first.
      host_files_(files::HostWaits{[this] { console_.Present(); }}),
      file_system_(host_files_, console_, session_.shows_screen),
      channels_(file_system_) {}

int RunHost::Run(const std::vector<std::string>& arguments) {
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  RunOutcome outcome = RunSequence(pointers, file_system_, channels_, screens_, files::PendingStop);
  TellOfRefusedOutput(outcome);
  // A failure leaves its help text to be read; standard error's lines and the prompt follow
  // it on rows of the terminal's own colours, not on the failure screen's background.
  if (outcome.status != 0) session_.output->ClearBelowCursorOnHandBack();
  return report_.Keep(std::move(outcome));
}

void RunHost::TellOfRefusedOutput(RunOutcome& outcome) {
  try {
    console_.Present();  // the last texts go out now, so a refusal of them is known
  } catch (const files::StopRequest&) {
    // After a stop the texts are not worth a wait; what was refused so far is still told.
  }
  try {
    if (files::StandardStreamClosed(files::StandardStream::kOutput)) {
      outcome.report.push_back(StandardOutputClosedWarning());
    } else if (const std::optional<console::OutputRefusal> refusal = session_.output->FirstRefusal()) {
      outcome.report.push_back(StandardOutputRefusedWarning(refusal->bytes_written, refusal->host_error));
    }
  } catch (const std::bad_alloc&) {
    // No room left to tell it; the status still tells the run's outcome.
  }
}

}  // namespace quentix
