#pragma once

#include <string>

#include "files/file_system.h"
#include "files/failure.h"

namespace quentix::files {

// What the host said of a failure: its error number, and the file it was working on.
FailureDetail HostDetail(int error, std::string host_path);

// The failure kind of each host error number, by what was being done when it came.
FailureKind WriteFailure(int error);
FailureKind InputOpenFailure(int error);
FailureKind OutputOpenFailure(int error);
FailureKind DeviceOpenFailure(int error, FileMode mode);

}  // namespace quentix::files
