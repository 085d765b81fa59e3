#include "files/windows_dos_lookup.h"

#include <array>
#include <optional>
#include <string_view>

#include "files/dos_name.h"
#include "files/windows_drives.h"
#include "files/windows_text_encoding.h"

namespace quentix::files {
namespace {

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The names Windows keeps for its devices in every directory, whatever the extension.
bool IsHostDeviceName(std::string_view component) {
  const std::string_view name = component.substr(0, component.find('.'));
  constexpr std::array<std::string_view, 4> kPlain = {"NUL", "CON", "AUX", "PRN"};
  for (std::string_view device : kPlain) {
    if (name == device) return true;
  }
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' &&
         name[3] <= '9';
}

// The entry of `directory` (ending in "\") that a folded component names, by its host name.
std::optional<std::wstring> FindEntry(const std::wstring& directory, std::string_view component) {
  // A wildcard in a directory's name is passed on, and no entry is found by it.
  if (component.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  WIN32_FIND_DATAW entry{};
  // The entry the host finds by this name itself, under the name the host gives it.
  const HANDLE named = FindFirstFileExW((directory + Cp437ToWide(component)).c_str(), FindExInfoBasic, &entry,
                                        FindExSearchNameMatch, nullptr, 0);
  if (named != INVALID_HANDLE_VALUE) {
    FindClose(named);
    return std::wstring(entry.cFileName);
  }

  const HANDLE listing = FindFirstFileExW((directory + L"*").c_str(), FindExInfoBasic, &entry,
                                          FindExSearchNameMatch, nullptr, 0);
  if (listing == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::wstring> found;
  std::string found_bytes;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    // A name with no code page 437 form cannot be named by a DOS path.
    const std::optional<std::string> bytes = WideToCp437(name);
    if (!bytes || (found && *bytes >= found_bytes)) continue;
    const std::optional<Text> folded = FoldComponent(*bytes);
    if (folded && SameDosName(*folded, component)) {
      found = std::wstring(name);
      found_bytes = *bytes;
    }
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
  return found;
}

// A directory as the reports name it: without its closing "\", but for a drive's root.
std::wstring ReportedDirectory(std::wstring directory) {
  if (directory.size() > 3 && directory.back() == L'\\') directory.pop_back();
  return directory;
}

}  // namespace

WindowsLocation LocateOnWindows(const FoldedPath& path) {
  WindowsLocation location;
  if (path.full.size() < 3 || path.full[1] != ':') return location;
  const wchar_t drive = static_cast<wchar_t>(path.full[0]);
  std::wstring directory = {drive, L':', L'\\'};
  location.host_path = directory;
  if (!WindowsDriveExists(path.full[0])) return location;  // a drive the host does not have
  std::size_t begin = 2;
  for (;;) {
    while (begin < path.full.size() && (path.full[begin] == '\\' || path.full[begin] == '/')) ++begin;
    std::size_t end = path.full.find_first_of("\\/", begin);
    if (end == Text::npos) end = path.full.size();
    if (begin == end) break;  // the path ends in a separator: it names a directory
    const bool last = end == path.full.size();
    const std::string_view component = std::string_view(path.full).substr(begin, end - begin);
    if (last && IsHostDeviceName(component)) {
      directory += Cp437ToWide(std::string_view(path.typed).substr(begin, end - begin));
      break;
    }
    const std::optional<std::wstring> entry = FindEntry(directory, component);
    if (!entry) {
      location.host_path = ReportedDirectory(directory);
      // As the host says it: a missing file in a directory, or a directory that is not there.
      location.error = last && IsDirectory(directory) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
      if (!last || location.error == ERROR_PATH_NOT_FOUND) return location;
      location.state = WindowsLocation::State::kMissingFile;
      location.creation_name = DosDirectoryName(std::string_view(path.typed).substr(begin, end - begin));
      return location;
    }
    directory += *entry;
    if (last) break;
    directory.push_back(L'\\');
    begin = end;
  }
  location.state = WindowsLocation::State::kFound;
  location.host_path = directory;
  return location;
}

}  // namespace quentix::files
