#include "files/host_file_system.h"

#include <string>

#include "files/dos_name_lookup.h"
#include "files/host_error_kinds.h"
#include "files/host_primitives.h"
#include "files/host_reason.h"
#include "files/standard_streams.h"

namespace quentix::files {
namespace {

using host::StandardStream;

// False for the keyboard opened for output and the screen opened for input.
bool Offers(DeviceName device, FileMode mode) {
  if (device == DeviceName::kKeyboard) return mode == FileMode::kInput;
  if (device == DeviceName::kScreen) return mode == FileMode::kOutput;
  return true;
}

// The standard stream a device name stands for, or nothing for a port or a printer.
std::optional<StandardStream> StandardStreamOf(DeviceName device, FileMode mode) {
  switch (device) {
    case DeviceName::kKeyboard:
    case DeviceName::kScreen:
    case DeviceName::kConsole:
    case DeviceName::kPipe:
      return mode == FileMode::kInput ? StandardStream::kInput : StandardStream::kOutput;
    default:
      return std::nullopt;
  }
}

Location Locate(const FoldedPath& path) { return LocateDosPath(path, host::Listing()); }

// What the host said of a refused open, naming the host's device where the path led to one.
FailureDetail DetailOf(int error, const HostPath& host_path, const Location& location) {
  FailureDetail detail = HostDetail(error, host_path);
  detail.host_device = location.device;
  return detail;
}

// The file the host opened, or its refusal raised as the failure kind of that error code.
std::unique_ptr<HostFile> OpenedOrRaise(host::Opened opened, FailureKind kind, FailureDetail detail) {
  if (!opened.file) RaiseFailure(kind, std::move(detail));
  return std::move(opened.file);
}

// A file of the run that a standard stream is redirected to: standard output, which the run's
// texts would land in, or (for a file the run writes) standard input, which it would cut under
// the reader. Raised before the file is opened, and standard output gets none of the texts.
void RefuseStandardStreamFile(const Location& location, FileMode mode) {
  const std::optional<FileIdentity> identity = host::IdentifyPath(location.host_path);
  if (!identity) return;
  FailureDetail detail = HostDetail(0, location.host_path);
  if (host::IdentifyStandardStream(StandardStream::kOutput) == identity) {
    WithholdStandardOutput();
    detail.circumstance = "standard output is redirected to this file";
    RaiseFailure(FailureKind::kFileAlreadyOpen, std::move(detail));
  }
  if (mode == FileMode::kOutput && host::IdentifyStandardStream(StandardStream::kInput) == identity) {
    detail.circumstance = "standard input is redirected from this file";
    RaiseFailure(FailureKind::kFileAlreadyOpen, std::move(detail));
  }
}

}  // namespace

char HostFileSystem::CurrentDrive() { return host::CurrentDrive(); }

std::optional<Text> HostFileSystem::CurrentDirectory(char drive) { return host::CurrentDirectory(drive); }

std::optional<FileIdentity> HostFileSystem::IdentifyFile(const FoldedPath& path) {
  const Location location = Locate(path);
  if (location.state != Location::State::kFound) return std::nullopt;
  return host::IdentifyPath(location.host_path);
}

std::optional<FileIdentity> HostFileSystem::IdentifyDevice(DeviceName device, FileMode mode) {
  const std::optional<StandardStream> stream = StandardStreamOf(device, mode);
  if (!stream) return std::nullopt;
  return host::IdentifyStandardStream(*stream);
}

std::unique_ptr<HostFile> HostFileSystem::OpenFile(const FoldedPath& path, FileMode mode) {
  const Location location = Locate(path);
  // As the host says it: a directory that is not there (or a drive), or a missing file in one.
  if (location.state == Location::State::kMissingDirectory) {
    RaiseFailure(FailureKind::kPathNotFound, HostDetail(host::MissingEntryError(location), location.host_path));
  }
  if (location.state == Location::State::kFound) RefuseStandardStreamFile(location, mode);
  if (mode == FileMode::kInput) {
    if (location.state == Location::State::kMissingFile) {
      RaiseFailure(FailureKind::kFileNotFound, HostDetail(host::MissingEntryError(location), location.host_path));
    }
    host::Opened opened = host::OpenPath(location.host_path, mode, waits_);
    const int error = opened.error;
    return OpenedOrRaise(std::move(opened), OpenFailure(error, mode), DetailOf(error, location.host_path, location));
  }

  // Output: the file found, or a new one under its last component's name as typed.
  HostPath target = location.host_path;
  if (location.state == Location::State::kMissingFile) {
    if (location.creation_name.empty()) RaiseFailure(FailureKind::kPathFileAccessError, HostDetail(0, target));  // all blanks
    target = host::Listing().Join(target, location.creation_name);
  }
  host::Opened opened = host::OpenPath(target, mode, waits_);
  const int error = opened.error;
  return OpenedOrRaise(std::move(opened), OpenFailure(error, mode), DetailOf(error, target, location));
}

std::unique_ptr<HostFile> HostFileSystem::OpenDevice(DeviceName device, FileMode mode) {
  if (!Offers(device, mode)) RaiseFailure(FailureKind::kBadFileMode);
  if (const std::optional<StandardStream> stream = StandardStreamOf(device, mode)) {
    if (StandardStreamClosed(*stream)) {
      RaiseFailure(FailureKind::kDeviceUnavailable,
                   {0, host::StandardStreamName(*stream), {}, std::string(host::StandardStreamName(*stream)) + " is closed"});
    }
    host::Opened opened = host::OpenStandardStream(*stream, waits_);
    const int error = opened.error;
    return OpenedOrRaise(std::move(opened), DeviceOpenFailure(error, mode),
                         {error, host::StandardStreamName(*stream), {}});
  }
  const HostPath path = host::DevicePath(device);
  host::Opened opened = host::OpenDevicePath(path, mode, waits_);
  const int error = opened.error;
  return OpenedOrRaise(std::move(opened), DeviceOpenFailure(error, mode), HostDetail(error, path));
}

}  // namespace quentix::files
