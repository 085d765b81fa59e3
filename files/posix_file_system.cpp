/*
 * Opens and identifies files and devices for DOS paths and device names on a POSIX host. A path
 * goes through Locate, and the state of the Location decides in OpenDisk whether to open, create
 * or fail; a device name leads to a duplicate of a standard stream or to a node under /dev. Both
 * routes end in a PosixHostFile that takes over the descriptor, with any byte already read while
 * waiting for a FIFO's writer. Host errors in an open go to RaiseFailure with their number and the
 * path.
 */
#include "files/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "files/dos_name_lookup.h"
#include "files/posix_descriptor.h"
#include "files/posix_directory_listing.h"
#include "files/posix_errors.h"

namespace quentix::files {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

Location Locate(const FoldedPath& path) { return LocateDosPath(path, PosixDirectoryListing()); }

std::unique_ptr<HostFile> OpenDisk(const Location& location, FileMode mode, const PosixHostWaits& waits) {
  const auto raise = [&location](FailureKind kind, int error) {
    RaiseFailure(kind, HostDetail(error, location.host_path));
  };
  if (location.state == Location::State::kMissingDirectory) raise(FailureKind::kPathNotFound, location.error);
  if (mode == FileMode::kInput) {
    if (location.state == Location::State::kMissingFile) raise(FailureKind::kFileNotFound, location.error);
    std::string read_ahead;
    Descriptor descriptor(OpenHostPath(location.host_path, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0, waits, read_ahead));
    if (descriptor.get() < 0) raise(InputOpenFailure(errno), errno);
    struct stat status {};
    if (fstat(descriptor.get(), &status) != 0) raise(InputOpenFailure(errno), errno);
    // Opening a directory read-only succeeds on the host, so the type is checked on the open
    // descriptor and EISDIR is supplied by hand.
    if (S_ISDIR(status.st_mode)) raise(FailureKind::kPathFileAccessError, EISDIR);
    return std::make_unique<PosixHostFile>(std::move(descriptor), location.host_path, waits, std::move(read_ahead));
  }

  std::string target = location.host_path;
  // For a missing file host_path is its directory: "/home/a" with the creation name "New.txt"
  // gives "/home/a/New.txt".
  if (location.state == Location::State::kMissingFile) {
    if (location.creation_name.empty()) raise(FailureKind::kPathFileAccessError, 0);  // all blanks
    target = PosixDirectoryListing().Join(target, location.creation_name);
  }
  const auto raise_for_target = [&target](FailureKind kind, int error) {
    RaiseFailure(kind, HostDetail(error, target));
  };
  // Stays empty, since OpenHostPath stores a byte only when it opens a FIFO for reading.
  std::string no_read_ahead;
  // O_TRUNC is left out because the open comes before the lock: it would empty a file that another
  // process holds.
  Descriptor descriptor(OpenHostPath(target, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666, waits, no_read_ahead));
  if (descriptor.get() < 0) raise_for_target(OutputOpenFailure(errno), errno);
  struct stat status {};
  if (fstat(descriptor.get(), &status) != 0) raise_for_target(OutputOpenFailure(errno), errno);
  // The lock says the file is in use; a file another process holds is a sharing conflict.
  // A file system without such locks is used unlocked.
  if (S_ISREG(status.st_mode) && flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    raise_for_target(FailureKind::kPermissionDenied, errno);
  }
  return std::make_unique<PosixHostFile>(std::move(descriptor), target, waits);
}

// False for the keyboard opened for output and the screen opened for input.
bool Offers(DeviceName device, FileMode mode) {
  if (device == DeviceName::kKeyboard) return mode == FileMode::kInput;
  if (device == DeviceName::kScreen) return mode == FileMode::kOutput;
  return true;
}

// The host's standard stream a device name stands for, or nothing for a device node.
std::optional<int> StandardStream(DeviceName device, FileMode mode) {
  switch (device) {
    case DeviceName::kKeyboard:
    case DeviceName::kScreen:
    case DeviceName::kConsole:
    case DeviceName::kPipe:
      // The mode alone picks the stream, so the console is descriptor 0 for input and 1 for
      // output.
      return mode == FileMode::kInput ? kStandardInput : kStandardOutput;
    default:
      return std::nullopt;
  }
}

const char* DeviceNode(DeviceName device) {
  switch (device) {
    case DeviceName::kCom1:
      return "/dev/ttyS0";
    case DeviceName::kCom2:
      return "/dev/ttyS1";
    case DeviceName::kLpt1:
      return "/dev/lp0";
    case DeviceName::kLpt2:
      return "/dev/lp1";
    default:
      // Any name not listed ends here, so OpenDevice calls this only when StandardStream gave
      // nothing.
      return "/dev/lp2";
  }
}

}  // namespace

char PosixFileSystem::CurrentDrive() { return kHostDrive; }

std::optional<Text> PosixFileSystem::CurrentDirectory(char drive) {
  if (drive != kHostDrive) return std::nullopt;
  std::vector<char> buffer(256);
  // ERANGE means the buffer is too small: a path of 300 bytes fails at 256 and fits at 512.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;  // the working directory is gone
    buffer.resize(buffer.size() * 2);
  }
  Text directory(buffer.data());
  // DOS reports the directory without its leading separator, components joined by "\".
  if (!directory.empty() && directory.front() == '/') directory.erase(0, 1);
  // "/home/a" ends as "home\a", and the root "/" as an empty text, which is still an answer,
  // unlike nothing.
  for (char& byte : directory) {
    if (byte == '/') byte = '\\';
  }
  return directory;
}

std::optional<FileIdentity> PosixFileSystem::IdentifyFile(const FoldedPath& path) {
  const Location location = Locate(path);
  if (location.state != Location::State::kFound) return std::nullopt;
  struct stat status {};
  // stat follows links, so two paths that reach one ordinary file get the same device and inode
  // pair; IdentityOf gives nothing for other types.
  if (stat(location.host_path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> PosixFileSystem::IdentifyDevice(DeviceName device, FileMode mode) {
  const std::optional<int> stream = StandardStream(device, mode);
  struct stat status {};
  // A standard stream redirected to an ordinary file has an identity; a terminal, a pipe or a
  // device node has none.
  if (!stream || fstat(*stream, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::unique_ptr<HostFile> PosixFileSystem::OpenFile(const FoldedPath& path, FileMode mode) {
  return OpenDisk(Locate(path), mode, waits_);
}

std::unique_ptr<HostFile> PosixFileSystem::OpenDevice(DeviceName device, FileMode mode) {
  if (!Offers(device, mode)) RaiseFailure(FailureKind::kBadFileMode);
  // These flags serve only a device node. Without O_CREAT a missing node fails with ENOENT instead
  // of becoming an ordinary file.
  const int flags = (mode == FileMode::kInput ? O_RDONLY : O_WRONLY) | O_NOCTTY | O_CLOEXEC;
  const std::optional<int> stream = StandardStream(device, mode);
  std::string host_path = stream ? (*stream == kStandardInput ? "standard input" : "standard output")
                                 : DeviceNode(device);
  // A standard stream is duplicated, so closing the channel leaves the stream itself open; the
  // duplicate shares its flags with the shell, so they are never changed.
  std::string read_ahead;
  Descriptor descriptor(stream ? fcntl(*stream, F_DUPFD_CLOEXEC, 0)
                               : OpenHostPath(host_path, flags, 0, waits_, read_ahead));
  if (descriptor.get() < 0) RaiseFailure(DeviceOpenFailure(errno, mode), HostDetail(errno, host_path));
  return std::make_unique<PosixHostFile>(std::move(descriptor), std::move(host_path), waits_, std::move(read_ahead));
}

}  // namespace quentix::files
