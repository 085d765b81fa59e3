#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "files/file_system.h"
#include "files/host_waits.h"
#include "files/posix_descriptor.h"
#include "files/posix_writer.h"

namespace quentix::files {

// An open file of a POSIX host. Its calls that may block are made only once the one wait says
// its descriptor is ready, and a read looks for a stop first, whatever the file.
class PosixHostFile final : public HostFile {
 public:
  // `read_ahead`: bytes taken from the descriptor already, read first.
  PosixHostFile(Descriptor descriptor, std::string host_path, const HostWaits& waits,
                std::string read_ahead = {});

  std::size_t Read(char* bytes, std::size_t size) override;
  void Write(const char* bytes, std::size_t size, std::size_t& stored) override;
  void Truncate(std::uint64_t length) override;
  void Sync() override;
  bool IsRegularFile() const override { return regular_; }
  std::optional<FileIdentity> Identity() const override { return identity_; }
  std::string HostPath() const override { return host_path_; }
  void PublishWholeRecords(std::uint64_t length) override;
  ~PosixHostFile() override;
  PosixHostFile(const PosixHostFile&) = delete;
  PosixHostFile& operator=(const PosixHostFile&) = delete;

 private:
  void AwaitReady(short events);
  void StartWriteback(std::size_t written);

  Descriptor descriptor_;
  std::string host_path_;
  const HostWaits& waits_;
  PosixWriter writer_;
  // Output: where the next write lands, and where the part not yet handed to the disk begins.
  std::uint64_t written_to_ = 0;
  std::uint64_t writeback_from_ = 0;
  bool regular_ = false;
  std::optional<FileIdentity> identity_;
  std::string read_ahead_;
};

// The identity of an ordinary file, by its status.
std::optional<FileIdentity> IdentityOf(const struct stat& status);

// Opens a host path (open's flags and mode) without ever blocking outside the one wait: a FIFO
// or a device is opened non-blocking and made blocking again on this new descriptor, which is
// the program's own. A FIFO waits until a program has its other end open, as a blocking open
// does; the bytes its first look took are left in `read_ahead`. Answers the descriptor, or -1
// with errno set; a stop during the wait raises a StopRequest.
int OpenHostPath(const std::string& path, int flags, mode_t mode, const HostWaits& waits,
                 std::string& read_ahead);

}  // namespace quentix::files
