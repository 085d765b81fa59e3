#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "files/stop_policy.h"

namespace quentix::files {

// What a stop does in a Windows console program. Ctrl-C, Ctrl-Break and the console's close,
// logoff and shutdown events are taken by the control handler (OnConsoleEvent, on a thread
// Windows starts for it), which records the stop; the run ends between two scan steps, or in
// the call that was waiting, with its files closed with whole records.
//
// A call of the main thread that may wait for another program (a read or write of a pipe, a
// device or the console, the frame wait) is made through CancellableCall, and a stop ends it
// in a StopRequest. The handler cuts the waiting call (CancelSynchronousIo) only while the main
// thread is inside one and has not seen the stop yet; at any other moment it cuts nothing, so a
// disk file's read, write or flush (the bill's last block) always completes. Ctrl-C and
// Ctrl-Break then return at once. For the close, logoff and shutdown events the process ends
// when the handler returns: those are held until the main sequence says its files are closed.
class WindowsStopPolicy {
 public:
  // Cuts the main thread's waiting call; true when there was one to cut.
  using Canceller = std::function<bool()>;

  // The policy of the thread that makes it (the main thread): its calls are cut with
  // CancelSynchronousIo, or by `cancel` where one is given.
  explicit WindowsStopPolicy(Canceller cancel = {});
  ~WindowsStopPolicy();
  WindowsStopPolicy(const WindowsStopPolicy&) = delete;
  WindowsStopPolicy& operator=(const WindowsStopPolicy&) = delete;

  // The control handler's work for one console event: TRUE when it was a stop.
  BOOL OnConsoleEvent(DWORD event);

  // 0, or 2 (the number the run's exit status is made from) once a stop came. The main thread
  // that finds it here has seen it.
  int Pending();
  // Signalled from the stop on: a wait of the main thread waits on it beside its own object.
  HANDLE stop_event() const { return stop_event_; }
  // True when a stop came, or comes within `milliseconds`.
  bool StopWithin(DWORD milliseconds);
  // Called by the main sequence once the run's files are closed: a held event is let go.
  void MarkFilesClosed();

  // Makes `call` (a Win32 call that may wait, returning its result) as one a stop cuts: a stop
  // that came before it ends it in a StopRequest without the call, and one that came while it
  // ran (cut or not) ends it in a StopRequest after it. `call` does not throw.
  template <typename Call>
  auto CancellableCall(Call&& call) {
    EnterCall();
    const auto result = [&] {
      const LeaveOnReturn leave{*this};
      return call();
    }();
    StopIfPending();
    return result;
  }

 private:
  struct LeaveOnReturn {
    WindowsStopPolicy& policy;
    ~LeaveOnReturn() { policy.LeaveCall(); }
  };
  void EnterCall();
  void LeaveCall() noexcept;
  // Throws the StopRequest of a pending stop, which the main thread has then seen.
  void StopIfPending();
  // Cancels the main thread's call while it is inside one and has not seen the stop.
  void CutWaitingCall();

  Canceller cancel_;
  HANDLE main_thread_ = nullptr;
  HANDLE stop_event_ = nullptr;
  HANDLE files_closed_ = nullptr;
  std::atomic<int> pending_{0};
  std::atomic<bool> seen_{false};
  // Whether the main thread is inside a CancellableCall; changed and acted on under the lock,
  // so a cancel never lands on a call made outside one.
  SRWLOCK lock_ = SRWLOCK_INIT;
  bool inside_call_ = false;
};

// The process's stop policy, made on the main thread by InstallStopPolicy (stop_policy.h),
// which hands it the console's events; PendingStop asks it.
WindowsStopPolicy& ProcessStopPolicy();
// The process policy's stop event.
HANDLE StopEvent();
// Called by the main sequence once the run's files are closed and the console handed back.
void MarkFilesClosed();
// The exit status of a process that a stop ended, as Windows gives one that Ctrl-C ends.
inline constexpr int kStoppedExitStatus = static_cast<int>(0xC000013AU);

}  // namespace quentix::files
