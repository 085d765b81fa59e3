#include "files/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/dos_name.h"
#include "files/stop_request.h"

namespace quentix::files {
namespace {

constexpr char kDrive = 'C';
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// Owns a file descriptor until it is handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);  // not retried on EINTR: the descriptor is gone either way
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<FileIdentity> IdentityOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// What the host said of a failure: its error number, and the file it was working on.
FailureDetail HostDetail(int error, std::string host_path) { return {error, std::move(host_path), {}}; }

FailureKind WriteFailure(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::kDiskFull;
    default:
      return FailureKind::kPathFileAccessError;
  }
}

// The waits of the host's file services: each ends with a StopRequest when a stop signal
// interrupts it, and shows the latest screen first when it may last.
class HostWaits {
 public:
  explicit HostWaits(const PosixHostWaits& waits) : waits_(waits) {}

  // After a call that a signal interrupted (EINTR): a stop signal ends the wait, any other
  // signal lets the call be made again.
  void StopIfAsked() const {
    if (!waits_.pending_stop_signal) return;
    if (const int signal = waits_.pending_stop_signal(); signal != 0) throw StopRequest{signal};
  }
  // Before a call that may wait for as long as another program takes.
  void BeforeBlocking() const {
    if (waits_.before_blocking) waits_.before_blocking();
    StopIfAsked();  // a stop that came already need not wait for a signal to interrupt the call
  }
  // Waits until the descriptor is ready for `events`.
  void AwaitReady(int fd, short events) const {
    BeforeBlocking();
    pollfd ready{fd, events, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) StopIfAsked();
  }

 private:
  const PosixHostWaits& waits_;
};

// True when the descriptor is ready for `events` now.
bool ReadyNow(int fd, short events) {
  pollfd ready{fd, events, 0};
  return poll(&ready, 1, 0) == 1;
}

class PosixHostFile final : public HostFile {
 public:
  PosixHostFile(Descriptor descriptor, std::string host_path, HostWaits waits)
      : descriptor_(std::move(descriptor)), host_path_(std::move(host_path)), waits_(waits) {
    struct stat status {};
    if (fstat(descriptor_.get(), &status) == 0) {
      regular_ = S_ISREG(status.st_mode);
      identity_ = IdentityOf(status);
    }
  }

  std::size_t Read(char* bytes, std::size_t size) override {
    // An ordinary file never keeps a read waiting; anything else may, with no data ready.
    if (!regular_ && !ReadyNow(descriptor_.get(), POLLIN)) waits_.BeforeBlocking();
    for (;;) {
      const ssize_t count = read(descriptor_.get(), bytes, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno == EINTR) {
        waits_.StopIfAsked();
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waits_.AwaitReady(descriptor_.get(), POLLIN);  // a descriptor set not to block
      } else {
        RaiseFailure(FailureKind::kPathFileAccessError, HostDetail(errno, host_path_));
      }
    }
  }

  void Write(const char* bytes, std::size_t size, std::size_t& stored) override {
    stored = 0;
    while (stored < size) {
      // A pipe or terminal that takes no more now keeps the write waiting.
      if (!regular_ && !ReadyNow(descriptor_.get(), POLLOUT)) waits_.BeforeBlocking();
      const ssize_t count = write(descriptor_.get(), bytes + stored, size - stored);
      if (count > 0) {
        stored += static_cast<std::size_t>(count);
      } else if (count == 0) {
        RaiseFailure(FailureKind::kDiskFull, HostDetail(0, host_path_));
      } else if (errno == EINTR) {
        waits_.StopIfAsked();
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waits_.AwaitReady(descriptor_.get(), POLLOUT);
      } else {
        RaiseFailure(WriteFailure(errno), HostDetail(errno, host_path_));
      }
    }
    if (regular_) StartWriteback(size);
  }

  void Truncate(std::uint64_t length) override {
    while (ftruncate(descriptor_.get(), static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) RaiseFailure(WriteFailure(errno), HostDetail(errno, host_path_));
    }
    // Later writes go on from the new end.
    if (lseek(descriptor_.get(), static_cast<off_t>(length), SEEK_SET) < 0) {
      RaiseFailure(WriteFailure(errno), HostDetail(errno, host_path_));
    }
    written_to_ = length;
    writeback_from_ = length;
  }

  void Sync() override {
    while (fsync(descriptor_.get()) != 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL || errno == EROFS || errno == ENOTSUP) return;  // cannot be synced
      RaiseFailure(WriteFailure(errno), HostDetail(errno, host_path_));
    }
  }

  bool IsRegularFile() const override { return regular_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }
  std::string HostPath() const override { return host_path_; }

 private:
  // Every few megabytes of an ordinary file the host is asked to start writing them to the
  // disk, without waiting for it, so the sync at the close has only the last part to wait for.
  void StartWriteback(std::size_t written) {
    written_to_ += written;
#if defined(__linux__)
    constexpr std::uint64_t kWritebackBytes = 4 << 20;
    if (written_to_ < writeback_from_ + kWritebackBytes) return;
    // Only a hint: whatever it answers, the sync at the close makes the file durable.
    static_cast<void>(sync_file_range(descriptor_.get(), static_cast<off_t>(writeback_from_),
                                      static_cast<off_t>(written_to_ - writeback_from_), SYNC_FILE_RANGE_WRITE));
    writeback_from_ = written_to_;
#endif
  }

  Descriptor descriptor_;
  std::string host_path_;
  HostWaits waits_;
  // Output: where the next write lands, and where the part not yet handed to the disk begins.
  std::uint64_t written_to_ = 0;
  std::uint64_t writeback_from_ = 0;
  bool regular_ = false;
  std::optional<FileIdentity> identity_;
};

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// The entry of a directory that a folded component names: the entry of exactly these bytes,
// else the first in byte order whose folded name is the same DOS name.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view component) {
  struct stat status {};
  if (lstat(Join(directory, component).c_str(), &status) == 0) return std::string(component);
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (found && name >= *found) continue;
    const std::optional<Text> folded = FoldComponent(name);
    if (folded && SameDosName(*folded, component)) found = std::string(name);
  }
  closedir(listing);
  return found;
}

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Where a folded path leads on the host.
struct Location {
  enum class State { kFound, kMissingFile, kMissingDirectory };
  State state = State::kMissingDirectory;
  // The file found; the directory a missing file would be made in; for a missing directory
  // the host path as far as it led.
  std::string host_path;
  Text creation_name;  // a missing file: its name as typed, in DOS form
  int error = 0;       // why the path led no further: ENOENT or ENOTDIR
};

Location Locate(const FoldedPath& path) {
  Location location;
  if (path.full.size() < 3 || path.full[0] != kDrive) return location;  // no other drive exists
  std::string directory = "/";
  std::size_t begin = 2;
  for (;;) {
    while (begin < path.full.size() && (path.full[begin] == '\\' || path.full[begin] == '/')) ++begin;
    std::size_t end = path.full.find_first_of("\\/", begin);
    if (end == Text::npos) end = path.full.size();
    if (begin == end) {
      directory.push_back('/');  // the path ends in a separator: it names a directory
      break;
    }
    const bool last = end == path.full.size();
    const std::string_view component = std::string_view(path.full).substr(begin, end - begin);
    const std::optional<std::string> entry = FindEntry(directory, component);
    if (!entry) {
      location.host_path = directory;
      location.error = IsDirectory(directory) ? ENOENT : ENOTDIR;
      if (!last || location.error == ENOTDIR) return location;
      location.state = Location::State::kMissingFile;
      location.creation_name = DosDirectoryName(std::string_view(path.typed).substr(begin, end - begin));
      return location;
    }
    directory = Join(directory, *entry);
    if (last) break;
    begin = end;
  }
  location.state = Location::State::kFound;
  location.host_path = directory;
  return location;
}

// Opens a host path; a FIFO keeps the open waiting until its other end is opened.
int OpenWaiting(const std::string& path, int flags, const HostWaits& waits) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) waits.BeforeBlocking();
  for (;;) {
    const int fd = open(path.c_str(), flags, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
    waits.StopIfAsked();
  }
}

FailureKind InputOpenFailure(int error) {
  switch (error) {
    case ENOTDIR:
      return FailureKind::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return FailureKind::kPathFileAccessError;
    case EBUSY:
    case EWOULDBLOCK:
      return FailureKind::kPermissionDenied;
    default:
      return FailureKind::kFileNotFound;
  }
}

FailureKind OutputOpenFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FailureKind::kPathNotFound;
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return FailureKind::kTooManyFiles;
    case EBUSY:
    case EWOULDBLOCK:
      return FailureKind::kPermissionDenied;
    default:
      return FailureKind::kPathFileAccessError;
  }
}

std::unique_ptr<HostFile> OpenDisk(const Location& location, FileMode mode, const HostWaits& waits) {
  const auto raise = [&location](FailureKind kind, int error) {
    RaiseFailure(kind, HostDetail(error, location.host_path));
  };
  if (location.state == Location::State::kMissingDirectory) raise(FailureKind::kPathNotFound, location.error);
  if (mode == FileMode::kInput) {
    if (location.state == Location::State::kMissingFile) raise(FailureKind::kFileNotFound, location.error);
    Descriptor descriptor(OpenWaiting(location.host_path, O_RDONLY | O_CLOEXEC | O_NOCTTY, waits));
    if (descriptor.get() < 0) raise(InputOpenFailure(errno), errno);
    struct stat status {};
    if (fstat(descriptor.get(), &status) != 0) raise(InputOpenFailure(errno), errno);
    if (S_ISDIR(status.st_mode)) raise(FailureKind::kPathFileAccessError, EISDIR);
    return std::make_unique<PosixHostFile>(std::move(descriptor), location.host_path, waits);
  }

  std::string target = location.host_path;
  if (location.state == Location::State::kMissingFile) {
    if (location.creation_name.empty()) raise(FailureKind::kPathFileAccessError, 0);  // all blanks
    target = Join(target, location.creation_name);
  }
  const auto raise_for_target = [&target](FailureKind kind, int error) {
    RaiseFailure(kind, HostDetail(error, target));
  };
  Descriptor descriptor(OpenWaiting(target, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, waits));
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
      return "/dev/lp2";
  }
}

FailureKind DeviceOpenFailure(int error, FileMode mode) {
  switch (error) {
    case EBADF:  // the standard stream is closed
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return FailureKind::kDeviceUnavailable;
    case EACCES:
    case EPERM:
      return FailureKind::kPathFileAccessError;
    case EBUSY:
      return FailureKind::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return mode == FileMode::kOutput ? FailureKind::kTooManyFiles : FailureKind::kFileNotFound;
    default:
      return mode == FileMode::kOutput ? FailureKind::kPathFileAccessError : FailureKind::kFileNotFound;
  }
}

}  // namespace

char PosixFileSystem::CurrentDrive() { return kDrive; }

std::optional<Text> PosixFileSystem::CurrentDirectory(char drive) {
  if (drive != kDrive) return std::nullopt;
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

std::optional<FileIdentity> PosixFileSystem::IdentifyFile(const FoldedPath& path) {
  const Location location = Locate(path);
  if (location.state != Location::State::kFound) return std::nullopt;
  struct stat status {};
  if (stat(location.host_path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> PosixFileSystem::IdentifyDevice(DeviceName device, FileMode mode) {
  const std::optional<int> stream = StandardStream(device, mode);
  struct stat status {};
  if (!stream || fstat(*stream, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::unique_ptr<HostFile> PosixFileSystem::OpenFile(const FoldedPath& path, FileMode mode) {
  return OpenDisk(Locate(path), mode, HostWaits(waits_));
}

std::unique_ptr<HostFile> PosixFileSystem::OpenDevice(DeviceName device, FileMode mode) {
  if (!Offers(device, mode)) RaiseFailure(FailureKind::kBadFileMode);
  const int flags = (mode == FileMode::kInput ? O_RDONLY : O_WRONLY) | O_NOCTTY | O_CLOEXEC;
  const std::optional<int> stream = StandardStream(device, mode);
  std::string host_path = stream ? (*stream == kStandardInput ? "standard input" : "standard output")
                                 : DeviceNode(device);
  const HostWaits waits(waits_);
  // A standard stream is duplicated, so closing the channel leaves the stream itself open.
  Descriptor descriptor(stream ? fcntl(*stream, F_DUPFD_CLOEXEC, 0) : OpenWaiting(host_path, flags, waits));
  if (descriptor.get() < 0) RaiseFailure(DeviceOpenFailure(errno, mode), HostDetail(errno, host_path));
  return std::make_unique<PosixHostFile>(std::move(descriptor), std::move(host_path), waits);
}

}  // namespace quentix::files
