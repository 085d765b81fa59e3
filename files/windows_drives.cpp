#include "files/windows_drives.h"

#include <windows.h>

#include <string>
#include <vector>

#include "files/failure.h"
#include "files/host_reason.h"
#include "files/windows_text_encoding.h"

namespace quentix::files {
namespace {

char UpperDrive(char drive) { return drive >= 'a' && drive <= 'z' ? static_cast<char>(drive - 'a' + 'A') : drive; }

// A Windows call that fills a buffer of wide characters and says how many it needs.
template <typename Call>
std::wstring Filled(Call call) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = call(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

}  // namespace

char WindowsCurrentDrive() {
  const std::wstring directory = Filled([](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); });
  if (directory.size() >= 2 && directory[1] == L':' && directory[0] < 128) {
    const char drive = UpperDrive(static_cast<char>(directory[0]));
    if (drive >= 'A' && drive <= 'Z') return drive;
  }
  return 'C';
}

bool WindowsDriveExists(char drive) {
  drive = UpperDrive(drive);
  if (drive < 'A' || drive > 'Z') return false;
  return (GetLogicalDrives() >> (drive - 'A')) & 1U;
}

std::optional<Text> WindowsCurrentDirectory(char drive) {
  drive = UpperDrive(drive);
  if (!WindowsDriveExists(drive)) return std::nullopt;
  // "X:" alone is the drive's current directory, as the host keeps it for each drive.
  const wchar_t relative[] = {static_cast<wchar_t>(drive), L':', L'\0'};
  std::wstring full = Filled(
      [&relative](DWORD size, wchar_t* buffer) { return GetFullPathNameW(relative, size, buffer, nullptr); });
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return std::nullopt;
  full.erase(0, 3);
  if (!full.empty() && full.back() == L'\\') full.pop_back();
  std::optional<Text> directory = WideToCp437(full);
  if (!directory) {
    RaiseFailure(FailureKind::kBadFileName, HostDetail(0, HostPath{static_cast<wchar_t>(drive), L':', L'\\'} + full));
  }
  return directory;
}

}  // namespace quentix::files
