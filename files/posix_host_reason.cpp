/*
 * Turns errno values into text and recognises missing entries.
 */
#include <cerrno>
#include <cstring>

#include "files/host_reason.h"

namespace quentix::files {

std::string HostReason(int host_error) { return std::strerror(host_error); }

// ENOTDIR counts too: a parent in the path is no directory.
bool HostErrorIsMissingEntry(int host_error) { return host_error == ENOENT || host_error == ENOTDIR; }

}  // namespace quentix::files
