#include <cerrno>
#include <cstring>

#include "files/host_reason.h"

namespace quentix::files {

std::string HostReason(int host_error) { return std::strerror(host_error); }

// ENOTDIR counts too: a parent in the path is no directory.
bool HostErrorIsMissingEntry(int host_error) { return host_error == ENOENT || host_error == ENOTDIR; }

// The host's paths are bytes already; the report shows them as they are.
std::string HostPathText(const HostPath& path) { return path; }

}  // namespace quentix::files
