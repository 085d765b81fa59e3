/*
 * Keeps one fdatasync loop on a helper thread that the first request starts. Request sets a flag
 * under the mutex, Run takes it and syncs with the mutex released, and Finish waits on the same
 * condition variable before reading the first error kept.
 */
#include "files/posix_background_sync.h"

#include <unistd.h>

#include <cerrno>

#include "files/helper_thread.h"

namespace quentix::files {

BackgroundSync::~BackgroundSync() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundSync::Request() {
  if (!started_) {
    started_ = true;
    if (HelperThreadsPay()) thread_ = StartHelperThread([this] { Run(); });
  }
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
  }
  changed_.notify_all();
}

int BackgroundSync::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !requested_ && !running_; });
  return error_;
}

void BackgroundSync::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return requested_ || ending_; });
    // A request still pending when the end comes is synced first; only then does the thread
    // return.
    if (!requested_) return;
    requested_ = false;
    // Set under the same lock that clears requested_, so Finish cannot find both false before the
    // sync.
    running_ = true;
    lock.unlock();
    int error = 0;
    while (fdatasync(fd_) != 0) {
      if (errno == EINTR) continue;
      // A file that cannot be synced is no failure; the sync at the close says the same.
      if (errno != EINVAL && errno != EROFS && errno != ENOTSUP) error = errno;
      break;
    }
    lock.lock();
    running_ = false;
    if (error != 0 && error_ == 0) error_ = error;
    changed_.notify_all();
  }
}

}  // namespace quentix::files
