#pragma once

#include <memory>
#include <optional>

#include "files/file_system.h"

namespace quentix::files {

// The file services of a Windows host. The drives, their current directories and the lookup
// of each folded component are the host's own (windows_drives.h, windows_dos_lookup.h); the
// bytes of a path are code page 437 characters. An input file is opened sharing reading,
// writing and deleting with others (the board may go on writing its log); an output file
// shares reading only, so a second run on the same bill is refused with a sharing violation.
// Device names open standard input and output, the serial ports \\.\COM1-2 and the printers
// \\.\LPT1-3. The files it opens are closed before it goes.
class WindowsFileSystem final : public FileSystem {
 public:
  char CurrentDrive() override;
  std::optional<Text> CurrentDirectory(char drive) override;
  std::optional<FileIdentity> IdentifyFile(const FoldedPath& path) override;
  std::optional<FileIdentity> IdentifyDevice(DeviceName device, FileMode mode) override;
  std::unique_ptr<HostFile> OpenFile(const FoldedPath& path, FileMode mode) override;
  std::unique_ptr<HostFile> OpenDevice(DeviceName device, FileMode mode) override;
};

}  // namespace quentix::files
