#include "files/windows_stop_policy.h"

#include <atomic>

namespace quentix::files {
namespace {

constexpr int kInterruptNumber = 2;
// How often the waiting call is cancelled again, and for how long in all: under the 5 s the
// system gives a process to end after a close event.
constexpr DWORD kCancelInterval = 20;  // milliseconds
constexpr DWORD kLongestWait = 4000;   // milliseconds

// Written by the handler, which Windows runs on a thread of its own.
std::atomic<int> pending_stop{0};
// Made by InstallStopHandler before the handler is installed; never closed (the process's).
HANDLE stop_event = nullptr;
HANDLE files_closed = nullptr;
HANDLE main_thread = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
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
  pending_stop.store(kInterruptNumber);
  SetEvent(stop_event);
  for (DWORD waited = 0; waited < kLongestWait; waited += kCancelInterval) {
    if (main_thread != nullptr) CancelSynchronousIo(main_thread);
    if (WaitForSingleObject(files_closed, kCancelInterval) == WAIT_OBJECT_0) return TRUE;
  }
  return FALSE;
}

}  // namespace

void InstallStopPolicy() {
  stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  files_closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // GetCurrentThread is a pseudo handle that would name the handler's own thread there.
  HANDLE thread = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS)) {
    main_thread = thread;
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int PendingStop() { return pending_stop.load(); }

HANDLE StopEvent() { return stop_event; }

void MarkFilesClosed() {
  if (files_closed != nullptr) SetEvent(files_closed);
}

}  // namespace quentix::files
