#include <windows.h>

#include "files/windows_stop_policy.h"
#include "window/frame_sleep.h"

namespace quentix::window {
namespace {

// Windows 10 1803's high-resolution timer; older mingw-w64 headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

}  // namespace

void SleepFor(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  // A waitable timer counts in 100 ns units; a negative due time is relative to now. The
  // high-resolution kind keeps a frame's few milliseconds; older Windows has only the plain one.
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (timer == nullptr) {
    const auto milliseconds = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(duration).count());
    if (files::StopEvent() != nullptr) {
      WaitForSingleObject(files::StopEvent(), milliseconds);
    } else {
      Sleep(milliseconds);
    }
    return;
  }
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>((duration.count() + 99) / 100);
  if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    // A stop ends the sleep at once: the run then ends between two scan steps.
    const HANDLE stop = files::StopEvent();
    const HANDLE waits[] = {timer, stop};
    WaitForMultipleObjects(stop != nullptr ? 2 : 1, waits, FALSE, INFINITE);
  }
  CloseHandle(timer);
}

}  // namespace quentix::window
