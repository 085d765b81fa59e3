#include <windows.h>

#include "files/windows_stop_policy.h"
#include "window/frame_sleep.h"

namespace quentix::window {
namespace {

// Windows 10 1803's high-resolution timer; older mingw-w64 headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

// A waitable timer, closed on every way out.
struct Timer {
  HANDLE handle;
  ~Timer() {
    if (handle != nullptr) CloseHandle(handle);
  }
};

}  // namespace

void SleepFor(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  files::WindowsStopPolicy& stop = files::ProcessStopPolicy();
  // A waitable timer counts in 100 ns units; a negative due time is relative to now. The
  // high-resolution kind keeps a frame's few milliseconds; older Windows has only the plain one.
  Timer timer{CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS)};
  if (timer.handle == nullptr) timer.handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>((duration.count() + 99) / 100);
  // The stop event ends the wait at once, and the stop then ends the sleep.
  if (timer.handle != nullptr && SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
    const HANDLE waits[] = {timer.handle, stop.stop_event()};
    stop.CancellableCall([&] { return WaitForMultipleObjects(2, waits, FALSE, INFINITE); });
    return;
  }
  const auto milliseconds = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(duration).count());
  stop.CancellableCall([&] { return WaitForSingleObject(stop.stop_event(), milliseconds); });
}

}  // namespace quentix::window
