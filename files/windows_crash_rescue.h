#pragma once

#include <windows.h>

#include <cstdint>

namespace quentix::files {

// What a Windows process that ends at once (an unhandled exception, abort(), a C++ exception
// nobody catches) still does: the bill is cut back to its whole records and the console handed
// back, before the process takes its end. Installed with the stop policy.
void InstallCrashRescue();

// The bill's handle and its length up to the last whole record that reached it, after each
// write-out; withdrawn when the file is closed (only the handle published is).
void PublishWholeRecords(HANDLE file, std::uint64_t length);
void WithdrawWholeRecords(HANDLE file);

// What hands the console back on such an end (the console output's, which registers it); none:
// nothing to hand back. One filter, handler and terminate handler do it for every way out.
using CrashHandBack = void (*)();
void SetCrashHandBack(CrashHandBack hand_back);

}  // namespace quentix::files
