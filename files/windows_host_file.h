#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "files/file_system.h"
#include "files/host_path.h"
#include "files/host_waits.h"
#include "files/windows_stop_policy.h"

namespace quentix::files {

// One open Windows file handle under a channel: a disk file, a device or a standard stream
// (a duplicate of it, so closing the channel leaves the stream open). Closes the handle when
// destroyed. A read or write of anything but a disk file may wait as long as another program
// takes: it is made as one the stop cuts (WindowsStopPolicy::CancellableCall) and ends in a
// StopRequest, and a read that may wait brings the screen up to date first (`waits`, which
// outlives the file). A disk file's calls are never cut.
std::unique_ptr<HostFile> MakeWindowsHostFile(HANDLE handle, HostPath host_path, const HostWaits& waits,
                                              WindowsStopPolicy& stop = ProcessStopPolicy());

// The identity of an ordinary disk file behind a handle: its volume serial and file index.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle);

}  // namespace quentix::files
