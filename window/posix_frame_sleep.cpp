/*
 * Sleeps by waiting on nothing but a deadline, and turns a pending stop into an exception.
 */
#include "files/posix_signal_policy.h"
#include "files/posix_wait.h"
#include "files/stop_request.h"
#include "window/frame_sleep.h"

namespace quentix::window {

void SleepFor(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  // Being absolute, the deadline does not move when an interrupted wait resumes.
  const auto deadline = std::chrono::steady_clock::now() + duration;
  if (files::Wait({}, deadline, files::OnStop::kEndWait) == files::WaitEnd::kStopped) {
    throw files::StopRequest{files::PendingStop()};
  }
}

}  // namespace quentix::window
