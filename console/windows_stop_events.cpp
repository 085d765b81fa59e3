#include "console/windows_stop_events.h"

#include <windows.h>

#include <atomic>

namespace quentix::console {
namespace {

constexpr int kInterruptNumber = 2;

// Written by the handler, which Windows runs on a thread of its own.
std::atomic<int> pending_stop{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      pending_stop.store(kInterruptNumber);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void InstallStopHandler() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int PendingStopEvent() { return pending_stop.load(); }

}  // namespace quentix::console
