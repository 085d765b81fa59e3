#include <windows.h>

#include <array>
#include <optional>

#include "files/host_error_kinds.h"

namespace quentix::files {
// The failure kinds of the Windows file services' error codes (GetLastError), one row per
// code, for each thing the layer asks of the host.
namespace {

using Kind = FailureKind;

// What one error code is, where it arises; nothing where the code takes the default.
struct ErrorRow {
  DWORD error;
  std::optional<Kind> input_open;
  std::optional<Kind> output_open;
  std::optional<Kind> write;
  std::optional<Kind> device_open;
};

constexpr std::array kErrorTable = {
    ErrorRow{ERROR_FILE_NOT_FOUND, Kind::kFileNotFound, Kind::kPathNotFound, {}, Kind::kDeviceUnavailable},
    ErrorRow{ERROR_PATH_NOT_FOUND, Kind::kPathNotFound, Kind::kPathNotFound, {}, Kind::kDeviceUnavailable},
    // A directory name where a file is wanted, or a file where a directory is.
    ErrorRow{ERROR_DIRECTORY, Kind::kPathNotFound, Kind::kPathNotFound, {}, {}},
    ErrorRow{ERROR_ACCESS_DENIED, Kind::kPathFileAccessError, Kind::kPathFileAccessError,
             Kind::kPathFileAccessError, Kind::kPathFileAccessError},
    ErrorRow{ERROR_WRITE_PROTECT, Kind::kPathFileAccessError, Kind::kPathFileAccessError,
             Kind::kPathFileAccessError, Kind::kPathFileAccessError},
    // Another process holds the file in a way this open or write conflicts with.
    ErrorRow{ERROR_SHARING_VIOLATION, Kind::kPermissionDenied, Kind::kPermissionDenied, Kind::kPermissionDenied,
             Kind::kPermissionDenied},
    ErrorRow{ERROR_LOCK_VIOLATION, Kind::kPermissionDenied, Kind::kPermissionDenied, Kind::kPermissionDenied,
             Kind::kPermissionDenied},
    ErrorRow{ERROR_DRIVE_LOCKED, Kind::kPermissionDenied, Kind::kPermissionDenied, Kind::kPermissionDenied,
             Kind::kPermissionDenied},
    // No room: for a write the disk is full; for a new file no directory entry can be made.
    ErrorRow{ERROR_DISK_FULL, {}, Kind::kTooManyFiles, Kind::kDiskFull, {}},
    ErrorRow{ERROR_HANDLE_DISK_FULL, {}, Kind::kTooManyFiles, Kind::kDiskFull, {}},
    ErrorRow{ERROR_TOO_MANY_OPEN_FILES, {}, Kind::kTooManyFiles, {}, Kind::kTooManyFiles},
    ErrorRow{ERROR_NOT_READY, Kind::kDeviceUnavailable, Kind::kDeviceUnavailable, Kind::kDeviceUnavailable,
             Kind::kDeviceUnavailable},
    ErrorRow{ERROR_BAD_UNIT, {}, {}, {}, Kind::kDeviceUnavailable},
    ErrorRow{ERROR_DEV_NOT_EXIST, Kind::kDeviceUnavailable, Kind::kDeviceUnavailable, Kind::kDeviceUnavailable,
             Kind::kDeviceUnavailable},
    ErrorRow{ERROR_INVALID_HANDLE, {}, {}, {}, Kind::kDeviceUnavailable},  // a standard stream that is closed
    ErrorRow{ERROR_INVALID_NAME, Kind::kBadFileName, Kind::kBadFileName, {}, {}},
    ErrorRow{ERROR_BAD_PATHNAME, Kind::kBadFileName, Kind::kBadFileName, {}, {}},
    ErrorRow{ERROR_FILENAME_EXCED_RANGE, Kind::kBadFileName, Kind::kBadFileName, {}, {}},
};

const ErrorRow* RowOf(DWORD error) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.error == error) return &row;
  }
  return nullptr;
}

}  // namespace

FailureKind OpenFailure(int error, FileMode mode) {
  const ErrorRow* row = RowOf(static_cast<DWORD>(error));
  // Any other refusal: for input the file is not found, for output it cannot be accessed.
  if (mode == FileMode::kInput) return row && row->input_open ? *row->input_open : Kind::kFileNotFound;
  return row && row->output_open ? *row->output_open : Kind::kPathFileAccessError;
}

FailureKind WriteFailure(int error) {
  const ErrorRow* row = RowOf(static_cast<DWORD>(error));
  return row && row->write ? *row->write : Kind::kPathFileAccessError;
}

FailureKind DeviceOpenFailure(int error, FileMode mode) {
  const ErrorRow* row = RowOf(static_cast<DWORD>(error));
  if (row && row->device_open) {
    // Running out of handles is "Too many files" only where the layer creates: for output.
    if (*row->device_open == Kind::kTooManyFiles && mode == FileMode::kInput) return Kind::kFileNotFound;
    return *row->device_open;
  }
  return mode == FileMode::kOutput ? Kind::kPathFileAccessError : Kind::kFileNotFound;
}

}  // namespace quentix::files
