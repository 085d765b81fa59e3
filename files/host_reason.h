#pragma once

#include <string>

#include "files/failure.h"
#include "files/host_path.h"

namespace quentix::files {

// The host's own words for one of its error codes (an errno value on POSIX, a Win32 error code
// on Windows), in UTF-8 and without a closing full stop or line end, for a failure line.
std::string HostReason(int host_error);
// True when the host's error code says the file or a directory on its path is not there.
bool HostErrorIsMissingEntry(int host_error);

// What the host said of a failure: its error code, and the file it was working on.
inline FailureDetail HostDetail(int error, const HostPath& host_path) {
  return {error, HostPathText(host_path), {}};
}

}  // namespace quentix::files
