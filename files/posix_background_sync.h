#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quentix::files {

// Makes an ordinary output file durable in the background, a part at a time while it is being
// written, so the sync at the close waits only for what came after the last part. The disk's
// own cache is flushed by every sync, and that flush costs time in proportion to what was
// written since the one before. Runs on a helper thread where processors allow; otherwise
// requests are ignored and the sync at the close does all the work, as it always may.
class BackgroundSync {
 public:
  explicit BackgroundSync(int fd) : fd_(fd) {}
  ~BackgroundSync();  // waits for a sync under way
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for the data written so far to be made durable; returns at once. Requests made while
  // a sync runs are taken together by the next one.
  void Request();
  // Waits until no sync runs or is asked for; answers the error number of the first that
  // failed, or 0.
  int Finish();

 private:
  void Run();  // the helper's work

  int fd_;
  std::thread thread_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool requested_ = false;
  bool running_ = false;
  bool ending_ = false;
  int error_ = 0;
};

}  // namespace quentix::files
