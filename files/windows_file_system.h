#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "files/file_system.h"

namespace quentix::files {

// The file services of a Windows host. The drives and their current directories are the host's
// own (windows_drives.h); each folded component is looked up over the host's directory listing
// (windows_directory_listing.h); the bytes of a path are code page 437 characters. An input
// file is opened sharing reading, writing and deleting with others (the board may go on writing
// its log); an output file shares reading only, so a second run on the same bill is refused
// with a sharing violation. Device names open standard input and output, the serial ports
// \\.\COM1-2 and the printers \\.\LPT1-3. The files it opens are closed before it goes.
//
// A read or write of a device (a pipe, the console, a port) may wait for as long as another
// program takes; the stop handler cancels such a call, and it then ends with a StopRequest
// when `pending_stop_signal` (0, or the stop's signal number) answers a stop.
class WindowsFileSystem final : public FileSystem {
 public:
  explicit WindowsFileSystem(std::function<int()> pending_stop_signal = {})
      : pending_stop_signal_(std::move(pending_stop_signal)) {}

  char CurrentDrive() override;
  std::optional<Text> CurrentDirectory(char drive) override;
  std::optional<FileIdentity> IdentifyFile(const FoldedPath& path) override;
  std::optional<FileIdentity> IdentifyDevice(DeviceName device, FileMode mode) override;
  std::unique_ptr<HostFile> OpenFile(const FoldedPath& path, FileMode mode) override;
  std::unique_ptr<HostFile> OpenDevice(DeviceName device, FileMode mode) override;

 private:
  std::function<int()> pending_stop_signal_;
};

}  // namespace quentix::files
