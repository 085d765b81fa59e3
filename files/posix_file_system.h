#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "files/file_system.h"
#include "files/posix_host_file.h"

namespace quentix::files {

// The file services of a POSIX host. Drive C: is the root directory "/", its current directory
// the process's working directory; each component of a folded path finds the entry of the same
// bytes, else the first entry in byte order whose folded name is the same DOS name; a new file
// is named by its last component as typed. Device names open standard input and output, the
// serial ports /dev/ttyS0-1 and the printers /dev/lp0-2. An output file holds an exclusive
// advisory lock while it is open. The files it opens are closed before it goes.
class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(PosixHostWaits waits = {}) : waits_(std::move(waits)) {}

  char CurrentDrive() override;
  std::optional<Text> CurrentDirectory(char drive) override;
  std::optional<FileIdentity> IdentifyFile(const FoldedPath& path) override;
  std::optional<FileIdentity> IdentifyDevice(DeviceName device, FileMode mode) override;
  std::unique_ptr<HostFile> OpenFile(const FoldedPath& path, FileMode mode) override;
  std::unique_ptr<HostFile> OpenDevice(DeviceName device, FileMode mode) override;

 private:
  PosixHostWaits waits_;
};

}  // namespace quentix::files
