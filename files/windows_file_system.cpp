// The file primitives of a Windows host. The drives and their current directories are the
// host's own (windows_drives.h); the bytes of a path are code page 437 characters; a long host
// path reaches the calls in the form that lifts their length limit (windows_call_path.h). An input
// file is opened sharing reading, writing and deleting with others (the board may go on writing
// its log); an output file shares reading only, so a second run on the same bill is refused
// with a sharing violation. Device names open standard input and output, the serial ports
// \\.\COM1-2 and the printers \\.\LPT1-3.
#include <windows.h>

#include <cstring>
#include <utility>

#include "files/host_primitives.h"
#include "files/windows_call_path.h"
#include "files/windows_directory_listing.h"
#include "files/windows_drives.h"
#include "files/windows_host_file.h"

namespace quentix::files::host {
namespace {

Opened OpenedOrRefused(HANDLE handle, HostPath host_path, const HostWaits& waits) {
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, static_cast<int>(GetLastError())};
  return {MakeWindowsHostFile(handle, std::move(host_path), waits)};
}

DWORD StandardHandleNumber(StandardStream stream) {
  return stream == StandardStream::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE;
}

// The process's handle of a standard stream; nothing when the stream is closed.
std::optional<HANDLE> StandardHandle(StandardStream stream) {
  const HANDLE handle = GetStdHandle(StandardHandleNumber(stream));
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return handle;
}

}  // namespace

char CurrentDrive() { return WindowsCurrentDrive(); }

std::optional<Text> CurrentDirectory(char drive) { return WindowsCurrentDirectory(drive); }

const DirectoryListing& Listing() {
  static const WindowsDirectoryListing listing;
  return listing;
}

Opened OpenPath(const HostPath& path, FileMode mode, const HostWaits& waits) {
  // A file named as a folder ("CALLER1\"): the path leads no further, as on POSIX, where the
  // host says so itself; CreateFileW would call the name bad.
  if (path.size() > 3 && path.back() == L'\\') {
    const DWORD attributes = GetFileAttributesW(Win32CallPath(path.substr(0, path.size() - 1)).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return {nullptr, ERROR_DIRECTORY};
    }
  }
  if (mode == FileMode::kInput) {
    // A directory is refused here with ERROR_ACCESS_DENIED, as DOS refuses it.
    return OpenedOrRefused(
        CreateFileW(Win32CallPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr),
        path, waits);
  }
  // Opened, or made, without being cut: the channel cuts it when it first writes.
  return OpenedOrRefused(CreateFileW(Win32CallPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr),
                         path, waits);
}

std::optional<FileIdentity> IdentifyPath(const HostPath& path) {
  // Asking for no access at all finds the file whatever others share.
  const HANDLE handle =
      CreateFileW(Win32CallPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

Opened OpenStandardStream(StandardStream stream, const HostWaits& waits) {
  const std::optional<HANDLE> standard = StandardHandle(stream);
  if (!standard) return {nullptr, ERROR_INVALID_HANDLE};
  // A duplicate, so closing the channel leaves the stream itself open.
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), *standard, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return {nullptr, static_cast<int>(GetLastError())};
  }
  const char* name = StandardStreamName(stream);
  return {MakeWindowsHostFile(duplicate, HostPath(name, name + std::strlen(name)), waits)};
}

std::optional<FileIdentity> IdentifyStandardStream(StandardStream stream) {
  const std::optional<HANDLE> handle = StandardHandle(stream);
  if (!handle) return std::nullopt;
  if (std::optional<FileIdentity> identity = IdentityOfHandle(*handle)) return identity;
  // A disk file whose handle tells no identity (some redirections under wine): the file its
  // final path names.
  if (GetFileType(*handle) != FILE_TYPE_DISK) return std::nullopt;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(*handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  return IdentifyPath(path);
}

HostPath DevicePath(DeviceName device) {
  switch (device) {
    case DeviceName::kCom1:
      return L"\\\\.\\COM1";
    case DeviceName::kCom2:
      return L"\\\\.\\COM2";
    case DeviceName::kLpt1:
      return L"\\\\.\\LPT1";
    case DeviceName::kLpt2:
      return L"\\\\.\\LPT2";
    default:
      return L"\\\\.\\LPT3";
  }
}

Opened OpenDevicePath(const HostPath& path, FileMode mode, const HostWaits& waits) {
  // A port or a printer is one program's at a time.
  return OpenedOrRefused(CreateFileW(path.c_str(), mode == FileMode::kInput ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                         path, waits);
}

int MissingEntryError(const Location& location) {
  return location.state == Location::State::kMissingFile ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace quentix::files::host
