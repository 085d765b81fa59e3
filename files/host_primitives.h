#pragma once

#include <memory>
#include <optional>

#include "files/device_name.h"
#include "files/dos_name_lookup.h"
#include "files/file_system.h"
#include "files/host_path.h"
#include "files/host_waits.h"
#include "files/standard_streams.h"
#include "files/text.h"

// What each host gives the portable file services (host_file_system.cpp): only the calls the
// host alone can make. Each host defines them in its own file (posix_file_system.cpp,
// windows_file_system.cpp); CMake builds the one of the host. Whatever the host refuses comes
// back as its own error code; the portable layer names the failure kind and raises it.
namespace quentix::files::host {

using files::StandardStream;
using files::StandardStreamName;

// A host file opened, or the host's error code for why it was not.
struct Opened {
  std::unique_ptr<HostFile> file;
  int error = 0;
};

// The drive a path without a drive letter is on (kNoCurrentDrive for none), and a drive's
// current directory as DOS reports it (see FileSystem).
char CurrentDrive();
std::optional<Text> CurrentDirectory(char drive);

// The host's directories, for the DOS-name lookup.
const DirectoryListing& Listing();

// Opens the disk file at a host path: for input an existing file (a directory is refused), for
// output an existing file, not cut, or a new empty one, held so no other run writes it.
Opened OpenPath(const HostPath& path, FileMode mode, const HostWaits& waits);
// The identity of the ordinary file at a host path now, if there is one.
std::optional<FileIdentity> IdentifyPath(const HostPath& path);

// A channel of the process's standard stream: a duplicate, so closing it leaves the stream
// open. A stream that is closed is refused.
Opened OpenStandardStream(StandardStream stream, const HostWaits& waits);
// The identity of the ordinary file a standard stream is redirected to, if it is one.
std::optional<FileIdentity> IdentifyStandardStream(StandardStream stream);

// A port or a printer: its host path, and the device opened there, one program's at a time.
HostPath DevicePath(DeviceName device);
Opened OpenDevicePath(const HostPath& path, FileMode mode, const HostWaits& waits);

// The host's error code for where a path led no further: a missing directory (or drive), or
// a missing file in a directory that is there.
int MissingEntryError(const Location& location);

}  // namespace quentix::files::host
