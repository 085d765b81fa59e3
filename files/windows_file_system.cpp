#include "files/windows_file_system.h"

#include <windows.h>

#include <string>
#include <utility>

#include "files/dos_name_lookup.h"
#include "files/windows_directory_listing.h"
#include "files/windows_drives.h"
#include "files/windows_error_kinds.h"
#include "files/windows_host_file.h"
#include "files/windows_text_encoding.h"

namespace quentix::files {
namespace {

FailureDetail HostDetail(DWORD error, const std::wstring& host_path) {
  return {static_cast<int>(error), WideToUtf8(host_path), {}};
}

Location Locate(const FoldedPath& path) { return LocateDosPath(path, WindowsDirectoryListing()); }

std::unique_ptr<HostFile> OpenDisk(const FoldedPath& path, const Location& location, FileMode mode) {
  const auto raise = [](FailureKind kind, DWORD error, const std::string& host_path) {
    RaiseFailure(kind, {static_cast<int>(error), host_path, {}});
  };
  // As the host says it: a directory that is not there, or a missing file in one.
  if (location.state == Location::State::kMissingDirectory) {
    // A drive the host does not have is reported by its root ("Q:\").
    const std::string reached = location.host_path.empty() ? path.full.substr(0, 3) : location.host_path;
    raise(FailureKind::kPathNotFound, ERROR_PATH_NOT_FOUND, reached);
  }
  if (mode == FileMode::kInput) {
    if (location.state == Location::State::kMissingFile) {
      raise(FailureKind::kFileNotFound, ERROR_FILE_NOT_FOUND, location.host_path);
    }
    // A directory is refused here with ERROR_ACCESS_DENIED, as DOS refuses it.
    const HANDLE handle =
        CreateFileW(Utf8ToWide(location.host_path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      raise(OpenFailure(error, mode), error, location.host_path);
    }
    return MakeWindowsHostFile(handle, location.host_path);
  }

  std::string target = location.host_path;
  if (location.state == Location::State::kMissingFile) {
    if (location.creation_name.empty()) raise(FailureKind::kPathFileAccessError, 0, target);  // all blanks
    target = WindowsDirectoryListing().Join(target, location.creation_name);
  }
  // Opened, or made, without being cut: the channel cuts it when it first writes.
  const HANDLE handle = CreateFileW(Utf8ToWide(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    raise(OpenFailure(error, mode), error, target);
  }
  return MakeWindowsHostFile(handle, target);
}

// False for the keyboard opened for output and the screen opened for input.
bool Offers(DeviceName device, FileMode mode) {
  if (device == DeviceName::kKeyboard) return mode == FileMode::kInput;
  if (device == DeviceName::kScreen) return mode == FileMode::kOutput;
  return true;
}

// The standard stream a device name stands for, or nothing for a port or a printer.
std::optional<DWORD> StandardStream(DeviceName device, FileMode mode) {
  switch (device) {
    case DeviceName::kKeyboard:
    case DeviceName::kScreen:
    case DeviceName::kConsole:
    case DeviceName::kPipe:
      return mode == FileMode::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE;
    default:
      return std::nullopt;
  }
}

const wchar_t* DevicePath(DeviceName device) {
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

// The process's handle of a standard stream; nothing when the stream is closed.
std::optional<HANDLE> StandardHandle(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return handle;
}

}  // namespace

char WindowsFileSystem::CurrentDrive() { return WindowsCurrentDrive(); }

std::optional<Text> WindowsFileSystem::CurrentDirectory(char drive) { return WindowsCurrentDirectory(drive); }

std::optional<FileIdentity> WindowsFileSystem::IdentifyFile(const FoldedPath& path) {
  const Location location = Locate(path);
  if (location.state != Location::State::kFound) return std::nullopt;
  // Asking for no access at all finds the file whatever others share.
  const HANDLE handle =
      CreateFileW(Utf8ToWide(location.host_path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<FileIdentity> WindowsFileSystem::IdentifyDevice(DeviceName device, FileMode mode) {
  const std::optional<DWORD> stream = StandardStream(device, mode);
  if (!stream) return std::nullopt;
  const std::optional<HANDLE> handle = StandardHandle(*stream);
  return handle ? IdentityOfHandle(*handle) : std::nullopt;
}

std::unique_ptr<HostFile> WindowsFileSystem::OpenFile(const FoldedPath& path, FileMode mode) {
  return OpenDisk(path, Locate(path), mode);
}

std::unique_ptr<HostFile> WindowsFileSystem::OpenDevice(DeviceName device, FileMode mode) {
  if (!Offers(device, mode)) RaiseFailure(FailureKind::kBadFileMode);
  if (const std::optional<DWORD> stream = StandardStream(device, mode)) {
    std::string host_path = mode == FileMode::kInput ? "standard input" : "standard output";
    const std::optional<HANDLE> standard = StandardHandle(*stream);
    if (!standard) RaiseFailure(FailureKind::kDeviceUnavailable, {ERROR_INVALID_HANDLE, host_path, {}});
    // A duplicate, so closing the channel leaves the stream itself open.
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), *standard, GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      const DWORD error = GetLastError();
      RaiseFailure(DeviceOpenFailure(error, mode), {static_cast<int>(error), host_path, {}});
    }
    return MakeWindowsHostFile(duplicate, std::move(host_path), pending_stop_signal_);
  }
  const std::wstring path = DevicePath(device);
  // A port or a printer is one program's at a time.
  const HANDLE handle = CreateFileW(path.c_str(), mode == FileMode::kInput ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    RaiseFailure(DeviceOpenFailure(error, mode), HostDetail(error, path));
  }
  return MakeWindowsHostFile(handle, WideToUtf8(path), pending_stop_signal_);
}

}  // namespace quentix::files
