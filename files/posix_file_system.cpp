// The file primitives of a POSIX host. Drive C: is the root directory "/", its current
// directory the process's working directory. Device names open standard input and output, the
// serial ports /dev/ttyS0-1 and the printers /dev/lp0-2. An output file holds an exclusive
// advisory lock while it is open.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "files/host_primitives.h"
#include "files/posix_descriptor.h"
#include "files/posix_directory_listing.h"
#include "files/posix_host_file.h"

namespace quentix::files::host {
namespace {

// The file opened at `descriptor`, or the error of the call that failed (errno).
Opened OpenedFile(Descriptor descriptor, std::string host_path, const HostWaits& waits, std::string read_ahead = {}) {
  return {std::make_unique<PosixHostFile>(std::move(descriptor), std::move(host_path), waits, std::move(read_ahead))};
}

Opened Refused(int error) { return {nullptr, error}; }

}  // namespace

char CurrentDrive() { return kHostDrive; }

std::optional<Text> CurrentDirectory(char drive) {
  if (drive != kHostDrive) return std::nullopt;
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;  // the working directory is gone
    buffer.resize(buffer.size() * 2);
  }
  Text directory(buffer.data());
  // DOS reports the directory without its leading separator, components joined by "\".
  if (!directory.empty() && directory.front() == '/') directory.erase(0, 1);
  for (char& byte : directory) {
    if (byte == '/') byte = '\\';
  }
  return directory;
}

const DirectoryListing& Listing() {
  static const PosixDirectoryListing listing;
  return listing;
}

Opened OpenPath(const HostPath& path, FileMode mode, const HostWaits& waits) {
  if (mode == FileMode::kInput) {
    std::string read_ahead;
    Descriptor descriptor(OpenHostPath(path, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0, waits, read_ahead));
    if (descriptor.get() < 0) return Refused(errno);
    struct stat status {};
    if (fstat(descriptor.get(), &status) != 0) return Refused(errno);
    if (S_ISDIR(status.st_mode)) return Refused(EISDIR);
    return OpenedFile(std::move(descriptor), path, waits, std::move(read_ahead));
  }
  std::string no_read_ahead;
  Descriptor descriptor(OpenHostPath(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666, waits, no_read_ahead));
  if (descriptor.get() < 0) return Refused(errno);
  struct stat status {};
  if (fstat(descriptor.get(), &status) != 0) return Refused(errno);
  // The lock says the file is in use; a file another process holds is a sharing conflict.
  // A file system without such locks is used unlocked.
  if (S_ISREG(status.st_mode) && flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return Refused(EWOULDBLOCK);
  }
  return OpenedFile(std::move(descriptor), path, waits);
}

std::optional<FileIdentity> IdentifyPath(const HostPath& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

Opened OpenStandardStream(StandardStream stream, const HostWaits& waits) {
  const int fd = stream == StandardStream::kInput ? STDIN_FILENO : STDOUT_FILENO;
  // The duplicate shares its flags with the shell, so they are never changed.
  Descriptor descriptor(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (descriptor.get() < 0) return Refused(errno);
  return OpenedFile(std::move(descriptor), StandardStreamName(stream), waits);
}

std::optional<FileIdentity> IdentifyStandardStream(StandardStream stream) {
  struct stat status {};
  if (fstat(stream == StandardStream::kInput ? STDIN_FILENO : STDOUT_FILENO, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

HostPath DevicePath(DeviceName device) {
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
      return "/dev/lp2";
  }
}

Opened OpenDevicePath(const HostPath& path, FileMode mode, const HostWaits& waits) {
  const int flags = (mode == FileMode::kInput ? O_RDONLY : O_WRONLY) | O_NOCTTY | O_CLOEXEC;
  std::string read_ahead;
  Descriptor descriptor(OpenHostPath(path, flags, 0, waits, read_ahead));
  if (descriptor.get() < 0) return Refused(errno);
  return OpenedFile(std::move(descriptor), path, waits, std::move(read_ahead));
}

int MissingEntryError(const Location& location) {
  switch (location.missing) {
    case Location::Missing::kEntry:
      return ENOENT;
    case Location::Missing::kNotADirectory:
      return ENOTDIR;
    default:
      return 0;  // a drive the host does not have: it was never asked
  }
}

}  // namespace quentix::files::host
