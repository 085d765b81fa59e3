#include "files/windows_directory_listing.h"

#include <windows.h>

#include <array>

#include "files/windows_call_path.h"
#include "files/windows_drives.h"
#include "files/windows_text_encoding.h"

namespace quentix::files {
namespace {

// A directory's host path as a prefix for the names in it.
std::wstring WithSeparator(const HostPath& directory) {
  std::wstring path = directory;
  if (path.empty() || path.back() != L'\\') path.push_back(L'\\');
  return path;
}

}  // namespace

std::optional<HostPath> WindowsDirectoryListing::Root(char drive) const {
  if (!WindowsDriveExists(drive)) return std::nullopt;
  return HostPath{static_cast<wchar_t>(drive), L':', L'\\'};
}

HostPath WindowsDirectoryListing::Join(const HostPath& directory, std::string_view name) const {
  return WithSeparator(directory) + Cp437ToWide(name);
}

std::optional<HostPath> WindowsDirectoryListing::FindByName(const HostPath& directory,
                                                            std::string_view name) const {
  // A wildcard in a directory's name is passed on, and no entry is found by it.
  if (name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  WIN32_FIND_DATAW entry{};
  const std::wstring prefix = WithSeparator(directory);
  const HANDLE found = FindFirstFileExW(Win32CallPath(prefix + Cp437ToWide(name)).c_str(), FindExInfoBasic, &entry,
                                        FindExSearchNameMatch, nullptr, 0);
  if (found == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(found);
  // The entry under the name the host gives it, which may have no code page 437 form.
  return prefix + entry.cFileName;
}

bool WindowsDirectoryListing::IsDirectory(const HostPath& path) const {
  const DWORD attributes = GetFileAttributesW(Win32CallPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WindowsDirectoryListing::IsDeviceName(std::string_view name) const {
  const std::string_view base = name.substr(0, name.find('.'));
  constexpr std::array<std::string_view, 4> kPlain = {"NUL", "CON", "AUX", "PRN"};
  for (std::string_view device : kPlain) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
         base[3] <= '9';
}

void WindowsDirectoryListing::VisitNames(const HostPath& directory,
                                         const std::function<void(std::string_view)>& visit) const {
  WIN32_FIND_DATAW entry{};
  const HANDLE listing = FindFirstFileExW(Win32CallPath(WithSeparator(directory) + L"*").c_str(), FindExInfoBasic,
                                          &entry, FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    // A name with no code page 437 form cannot be named by a DOS path.
    if (const std::optional<std::string> bytes = WideToCp437(name)) visit(*bytes);
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
}

}  // namespace quentix::files
