#include "files/windows_drives.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"
#include "files/host_reason.h"
#include "files/path_folding.h"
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
    // On success the length leaves out the closing 0, so it is below the buffer size; otherwise it
    // is the size needed, and the loop asks again, as the directory may have changed meanwhile.
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

// A path without the "\\?\" prefix a long-path-aware parent may have started the process in:
// \\?\C:\dir is C:\dir, \\?\UNC\server\share is \\server\share.
std::wstring WithoutLongPrefix(std::wstring path) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  if (!path.starts_with(kPrefix)) return path;
  path.erase(0, kPrefix.size());
  const bool unc = path.size() >= 4 && (path[0] == L'U' || path[0] == L'u') && (path[1] == L'N' || path[1] == L'n') &&
                   (path[2] == L'C' || path[2] == L'c') && path[3] == L'\\';
  if (unc) path.replace(0, 3, L"\\");
  return path;
}

std::vector<std::wstring_view> Components(std::wstring_view path) {
  std::vector<std::wstring_view> components;
  while (!path.empty()) {
    const std::size_t end = path.find(L'\\');
    components.push_back(path.substr(0, end));
    path = end == std::wstring_view::npos ? std::wstring_view() : path.substr(end + 1);
  }
  return components;
}

// A drive's directory below its root ("dir\sub", no separator at either end) in code page 437:
// each name as it is where it has such a form, else as its short name; nothing when one has
// neither (the volume keeps no short names, or not for it).
std::optional<Text> InCodePage437(const std::wstring& root, const std::wstring& directory) {
  if (std::optional<Text> whole = WideToCp437(directory)) return whole;
  const std::wstring full = root + directory;
  std::wstring shortened = WithoutLongPrefix(
      Filled([&full](DWORD size, wchar_t* buffer) { return GetShortPathNameW(full.c_str(), buffer, size); }));
  if (shortened.size() < root.size()) return std::nullopt;
  shortened.erase(0, root.size());
  if (!shortened.empty() && shortened.back() == L'\\') shortened.pop_back();
  const std::vector<std::wstring_view> names = Components(directory);
  const std::vector<std::wstring_view> short_names = Components(shortened);
  if (names.size() != short_names.size()) return std::nullopt;
  Text named;
  for (std::size_t index = 0; index < names.size(); ++index) {
    std::optional<Text> name = WideToCp437(names[index]);
    if (!name) name = WideToCp437(short_names[index]);
    if (!name) return std::nullopt;
    if (index > 0) named.push_back('\\');
    named += *name;
  }
  return named;
}

}  // namespace

HostPath WindowsWorkingDirectory() {
  return WithoutLongPrefix(Filled([](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); }));
}

char WindowsCurrentDrive() {
  const std::wstring directory = WindowsWorkingDirectory();
  if (directory.size() >= 2 && directory[1] == L':' && directory[0] < 128) {
    const char drive = UpperDrive(static_cast<char>(directory[0]));
    if (drive >= 'A' && drive <= 'Z') return drive;
  }
  return kNoCurrentDrive;
}

bool WindowsDriveExists(char drive) {
  drive = UpperDrive(drive);
  if (drive < 'A' || drive > 'Z') return false;
  // Bit 0 stands for A, so C tests bit 2.
  return (GetLogicalDrives() >> (drive - 'A')) & 1U;
}

std::optional<Text> WindowsCurrentDirectory(char drive) {
  drive = UpperDrive(drive);
  if (!WindowsDriveExists(drive)) return std::nullopt;
  // "X:" alone is the drive's current directory, as the host keeps it for each drive.
  const wchar_t relative[] = {static_cast<wchar_t>(drive), L':', L'\0'};
  std::wstring full = WithoutLongPrefix(
      Filled([&relative](DWORD size, wchar_t* buffer) { return GetFullPathNameW(relative, size, buffer, nullptr); }));
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return std::nullopt;
  const std::wstring root = full.substr(0, 3);
  full.erase(0, 3);
  if (!full.empty() && full.back() == L'\\') full.pop_back();
  std::optional<Text> directory = InCodePage437(root, full);
  if (!directory) RaiseFailure(FailureKind::kBadFileName, HostDetail(0, root + full));
  return directory;
}

}  // namespace quentix::files
