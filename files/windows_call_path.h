#pragma once

#include "files/host_path.h"

namespace quentix::files {

// A host path as the Win32 calls are given it. Without a long-path-aware manifest, which a
// machine only honours when its policy allows long paths, those calls refuse a path of
// MAX_PATH characters or more; a DOS path of 129 bytes can still lead through host folders
// whose names are long. Such a path on a drive is given with the "\\?\" prefix that lifts the
// limit, and as Windows would read it without one: its last name without trailing dots and
// blanks, and a device name (NUL, CON, COM1...) left as it is, for Windows to find the device.
// A shorter path goes as it is.
HostPath Win32CallPath(const HostPath& path);

}  // namespace quentix::files
