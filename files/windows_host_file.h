#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "files/file_system.h"
#include "files/host_path.h"

namespace quentix::files {

// One open Windows file handle under a channel: a disk file, a device or a standard stream
// (a duplicate of it, so closing the channel leaves the stream open). Closes the handle when
// destroyed. A read or write of anything but a disk file may wait as long as another program
// takes: once a stop is pending (the stop handler cancels the waiting call), it ends with a
// StopRequest.
std::unique_ptr<HostFile> MakeWindowsHostFile(HANDLE handle, HostPath host_path);

// The identity of an ordinary disk file behind a handle: its volume serial and file index.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle);

}  // namespace quentix::files
