#include "files/windows_stop_policy.h"

#include <utility>

#include "files/stop_request.h"
#include "files/windows_crash_rescue.h"

namespace quentix::files {
namespace {

constexpr int kInterruptNumber = 2;
// A call the main thread is about to make, between its look at the stop and the call itself,
// cannot be cancelled yet: it is tried again after this pause, for at most kLongestCut.
constexpr DWORD kCutInterval = 1;    // milliseconds
constexpr ULONGLONG kLongestCut = 1000;  // milliseconds

class Lock {
 public:
  explicit Lock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Lock() { ReleaseSRWLockExclusive(&lock_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SRWLOCK& lock_;
};

BOOL WINAPI OnProcessConsoleEvent(DWORD event) { return ProcessStopPolicy().OnConsoleEvent(event); }

}  // namespace

WindowsStopPolicy::WindowsStopPolicy(Canceller cancel) : cancel_(std::move(cancel)) {
  stop_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  files_closed_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!cancel_) {
    // GetCurrentThread is a pseudo handle that would name the handler's own thread there.
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread_, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
      cancel_ = [this] { return CancelSynchronousIo(main_thread_) != 0; };
    } else {
      cancel_ = [] { return false; };
    }
  }
}

WindowsStopPolicy::~WindowsStopPolicy() {
  for (const HANDLE handle : {main_thread_, stop_event_, files_closed_}) {
    if (handle != nullptr) CloseHandle(handle);
  }
}

BOOL WindowsStopPolicy::OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  pending_.store(kInterruptNumber);
  SetEvent(stop_event_);
  CutWaitingCall();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // Returning ends the process: not before the bill is whole on the disk. (Windows itself ends
  // a process that holds a close event for long.)
  WaitForSingleObject(files_closed_, INFINITE);
  return TRUE;
}

int WindowsStopPolicy::Pending() {
  const int pending = pending_.load();
  if (pending != 0) seen_.store(true);
  return pending;
}

bool WindowsStopPolicy::StopWithin(DWORD milliseconds) {
  return WaitForSingleObject(stop_event_, milliseconds) == WAIT_OBJECT_0 || Pending() != 0;
}

void WindowsStopPolicy::MarkFilesClosed() { SetEvent(files_closed_); }

void WindowsStopPolicy::EnterCall() {
  {
    const Lock lock(lock_);
    inside_call_ = true;
  }
  // The handler records the stop before it looks whether a call is under way: either it finds
  // this one and cuts it, or the stop is seen here.
  if (pending_.load() != 0) {
    LeaveCall();
    StopIfPending();
  }
}

void WindowsStopPolicy::LeaveCall() noexcept {
  const Lock lock(lock_);
  inside_call_ = false;
}

void WindowsStopPolicy::StopIfPending() {
  if (const int pending = Pending(); pending != 0) throw StopRequest{pending};
}

void WindowsStopPolicy::CutWaitingCall() {
  const ULONGLONG start = GetTickCount64();
  do {
    {
      const Lock lock(lock_);
      if (!inside_call_ || seen_.load()) return;
      if (cancel_()) return;
    }
    // Not in the call's wait yet, or in a wait the stop event ends by itself.
    Sleep(kCutInterval);
  } while (GetTickCount64() - start < kLongestCut);
}

WindowsStopPolicy& ProcessStopPolicy() {
  // Never destroyed: a late event may still come while the process ends.
  static WindowsStopPolicy* const policy = new WindowsStopPolicy();
  return *policy;
}

void InstallStopPolicy() {
  ProcessStopPolicy();  // made here, on the main thread
  SetConsoleCtrlHandler(OnProcessConsoleEvent, TRUE);
  InstallCrashRescue();
}

int PendingStop() { return ProcessStopPolicy().Pending(); }

HANDLE StopEvent() { return ProcessStopPolicy().stop_event(); }

void MarkFilesClosed() { ProcessStopPolicy().MarkFilesClosed(); }

}  // namespace quentix::files
