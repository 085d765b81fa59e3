#pragma once

#include <string>

namespace quentix::files {

// The host's own words for one of its error codes (an errno value on POSIX, a Win32 error code
// on Windows), in UTF-8 and without a closing full stop or line end, for a failure line.
std::string HostReason(int host_error);
// True when the host's error code says the file or a directory on its path is not there.
bool HostErrorIsMissingEntry(int host_error);

}  // namespace quentix::files
