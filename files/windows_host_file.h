#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/file_system.h"

namespace quentix::files {

// One open Windows file handle under a channel: a disk file, a device or a standard stream
// (a duplicate of it, so closing the channel leaves the stream open). Closes the handle when
// destroyed. `host_path` is in UTF-8, for the reports. A read or write of anything but a disk
// file may wait as long as another program takes: when `pending_stop_signal` answers a stop
// (the stop handler cancels the waiting call), it ends with a StopRequest.
std::unique_ptr<HostFile> MakeWindowsHostFile(HANDLE handle, std::string host_path,
                                              std::function<int()> pending_stop_signal = {});

// The identity of an ordinary disk file behind a handle: its volume serial and file index.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle);

}  // namespace quentix::files
