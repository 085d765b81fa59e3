#include "files/windows_crash_rescue.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace quentix::files {
namespace {

std::atomic<HANDLE> g_bill{nullptr};
std::atomic<std::uint64_t> g_whole_records{0};
std::atomic<CrashHandBack> g_hand_back{nullptr};
std::atomic<bool> g_rescued{false};
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;

// Once, whichever way the end comes: the bill cut back, then the console handed back.
void Rescue() {
  if (g_rescued.exchange(true)) return;
  if (const HANDLE bill = g_bill.load(); bill != nullptr) {
    LARGE_INTEGER length{};
    length.QuadPart = static_cast<LONGLONG>(g_whole_records.load());
    if (SetFilePointerEx(bill, length, nullptr, FILE_BEGIN)) SetEndOfFile(bill);
  }
  if (const CrashHandBack hand_back = g_hand_back.load()) hand_back();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  Rescue();
  return g_previous_filter != nullptr ? g_previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// The C runtime resets the handler before it calls it: raised again, the signal ends the
// process as abort() would have.
void OnAbort(int sig) {
  Rescue();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

[[noreturn]] void OnTerminate() {
  Rescue();
  std::abort();
}

}  // namespace

void InstallCrashRescue() {
  g_previous_filter = SetUnhandledExceptionFilter(OnUnhandledException);
  std::signal(SIGABRT, OnAbort);
  std::set_terminate(OnTerminate);
}

void PublishWholeRecords(HANDLE file, std::uint64_t length) {
  // The length first: a rescue that sees the handle sees a length that file had.
  g_bill.store(nullptr);
  g_whole_records.store(length);
  g_bill.store(file);
}

void WithdrawWholeRecords(HANDLE file) {
  HANDLE published = file;
  g_bill.compare_exchange_strong(published, nullptr);
}

void SetCrashHandBack(CrashHandBack hand_back) { g_hand_back.store(hand_back); }

}  // namespace quentix::files
