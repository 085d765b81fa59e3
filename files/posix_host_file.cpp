#include "files/posix_host_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "files/posix_calls.h"
#include "files/host_error_kinds.h"
#include "files/host_reason.h"
#include "files/posix_signal_policy.h"
#include "files/posix_wait.h"
#include "files/posix_writer.h"
#include "files/stop_request.h"

namespace quentix::files {
namespace {

// How often an open of a FIFO looks again for the program at its other end.
constexpr std::chrono::milliseconds kOtherEndPoll{10};

void ClearNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void BeforeBlocking(const HostWaits& waits) {
  if (waits.before_blocking) waits.before_blocking();
}

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  for (;;) {
    const int fd = SystemCalls().open(path.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// A FIFO for reading, opened at once, then waited for as a blocking open waits: until a writer
// has it open. A read that does not block tells: none (0), or one that has sent nothing yet
// (EAGAIN). A byte that arrived meanwhile is kept in `read_ahead`.
int OpenFifoForReading(const std::string& path, int flags, mode_t mode, const HostWaits& waits,
                       std::string& read_ahead) {
  Descriptor fd(OpenRetrying(path, flags | O_NONBLOCK, mode));
  if (fd.get() < 0) return -1;
  for (bool told = false;;) {
    if (ReadyNow(fd.get(), POLLIN)) break;  // data, or a writer that came and went
    char byte = 0;
    const ssize_t count = SystemCalls().read(fd.get(), &byte, 1);
    if (count == 1) read_ahead.push_back(byte);
    if (count == 1 || (count < 0 && errno != EINTR)) break;  // a writer is there
    if (!told) BeforeBlocking(waits);
    told = true;
    if (Wait({}, std::chrono::steady_clock::now() + kOtherEndPoll, OnStop::kEndWait) == WaitEnd::kStopped) {
      throw StopRequest{PendingStop()};
    }
  }
  ClearNonBlocking(fd.get());
  return fd.release();
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

PosixHostFile::PosixHostFile(Descriptor descriptor, std::string host_path, const HostWaits& waits,
                             std::string read_ahead)
    : descriptor_(std::move(descriptor)), host_path_(std::move(host_path)), waits_(waits),
      writer_(descriptor_.get()), read_ahead_(std::move(read_ahead)) {
  struct stat status {};
  if (fstat(descriptor_.get(), &status) == 0) {
    regular_ = S_ISREG(status.st_mode);
    identity_ = IdentityOf(status);
  }
}

PosixHostFile::~PosixHostFile() { WithdrawWholeRecords(descriptor_.get()); }

void PosixHostFile::PublishWholeRecords(std::uint64_t length) {
  if (regular_) files::PublishWholeRecords(descriptor_.get(), length);
}

void PosixHostFile::AwaitReady(short events) {
  if (ReadyNow(descriptor_.get(), events)) return;
  BeforeBlocking(waits_);
  AwaitReadyOrStop(descriptor_.get(), events);
}

std::size_t PosixHostFile::Read(char* bytes, std::size_t size) {
  // Looked at for every block, of an ordinary file too: a log that is one endless line does
  // not hold a stop up.
  if (const int signal = PendingStop(); signal != 0) throw StopRequest{signal};
  if (!read_ahead_.empty() && size > 0) {
    const std::size_t count = std::min(size, read_ahead_.size());
    read_ahead_.copy(bytes, count);
    read_ahead_.erase(0, count);
    return count;
  }
  // An ordinary file never keeps a read waiting; anything else may.
  if (!regular_) AwaitReady(POLLIN);
  for (;;) {
    const ssize_t count = SystemCalls().read(descriptor_.get(), bytes, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      AwaitReady(POLLIN);  // a descriptor another program set not to block
    } else if (errno != EINTR) {
      RaiseFailure(FailureKind::kPathFileAccessError, HostDetail(errno, host_path_));
    }
  }
}

void PosixHostFile::Write(const char* bytes, std::size_t size, std::size_t& stored) {
  std::string_view rest(bytes, size);
  int refused = 0;
  const Written written = writer_.Write(rest, refused, waits_.before_blocking);
  stored = size - rest.size();
  if (written == Written::kCut) throw StopRequest{PendingStop()};
  if (written == Written::kRefused) {
    RaiseFailure(refused == 0 ? FailureKind::kDiskFull : WriteFailure(refused), HostDetail(refused, host_path_));
  }
  if (regular_) StartWriteback(size);
}

void PosixHostFile::Truncate(std::uint64_t length) {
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

void PosixHostFile::Sync() {
  while (fsync(descriptor_.get()) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL || errno == EROFS || errno == ENOTSUP) return;  // cannot be synced
    RaiseFailure(WriteFailure(errno), HostDetail(errno, host_path_));
  }
}

// Every few megabytes of an ordinary file the host is asked to start writing them to the
// disk, without waiting for it, so the sync at the close has only the last part to wait for.
void PosixHostFile::StartWriteback(std::size_t written) {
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

int OpenHostPath(const std::string& path, int flags, mode_t mode, const HostWaits& waits,
                 std::string& read_ahead) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
    return OpenRetrying(path, flags, mode);  // an ordinary file or a new one: never a wait
  }
  if (S_ISFIFO(status.st_mode)) {
    if ((flags & O_ACCMODE) == O_RDONLY) return OpenFifoForReading(path, flags, mode, waits, read_ahead);
    // No reader yet: ENXIO, until one comes.
    for (bool told = false;;) {
      const int fd = OpenRetrying(path, flags | O_NONBLOCK, mode);
      if (fd >= 0) {
        ClearNonBlocking(fd);
        return fd;
      }
      if (errno != ENXIO) return -1;
      if (!told) BeforeBlocking(waits);
      told = true;
      if (Wait({}, std::chrono::steady_clock::now() + kOtherEndPoll, OnStop::kEndWait) == WaitEnd::kStopped) {
        throw StopRequest{PendingStop()};
      }
    }
  }
  // A device, which may wait in its open (a serial line without carrier) unless told not to.
  const int fd = OpenRetrying(path, flags | O_NONBLOCK, mode);
  if (fd >= 0) ClearNonBlocking(fd);
  return fd;
}

}  // namespace quentix::files
