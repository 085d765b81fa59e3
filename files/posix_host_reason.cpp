#include <cstring>

#include "files/host_reason.h"

namespace quentix::files {

std::string HostReason(int host_error) { return std::strerror(host_error); }

}  // namespace quentix::files
