#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "files/file_system.h"
#include "files/host_waits.h"

namespace quentix::files {

// The file services of the host the program runs on, over the host's primitives
// (host_primitives.h). Here, for every host alike: which device names are standard streams and
// which are ports or printers, which devices a mode may open, and how a missing directory, a
// missing file and a file to be made are told apart and reported. Each component of a folded
// path finds the entry the host finds by that name, else the first entry in byte order whose
// folded name is the same DOS name; a new file is named by its last component as typed. The
// files it opens are closed before it goes.
class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(HostWaits waits = {}) : waits_(std::move(waits)) {}

  char CurrentDrive() override;
  std::optional<Text> CurrentDirectory(char drive) override;
  std::optional<FileIdentity> IdentifyFile(const FoldedPath& path) override;
  std::optional<FileIdentity> IdentifyDevice(DeviceName device, FileMode mode) override;
  std::unique_ptr<HostFile> OpenFile(const FoldedPath& path, FileMode mode) override;
  std::unique_ptr<HostFile> OpenDevice(DeviceName device, FileMode mode) override;

 private:
  HostWaits waits_;
};

}  // namespace quentix::files
