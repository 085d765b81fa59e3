#pragma once

#include "files/failure.h"
#include "files/file_system.h"

namespace quentix::files {

// The failure kind of each of the host's error codes (errno on POSIX, GetLastError on Windows),
// by what was being done when it came. Each host gives its table in its own file.

// Opening a disk file for input, or for output (which also creates it).
FailureKind OpenFailure(int error, FileMode mode);
// Writing to, cutting or flushing an open file.
FailureKind WriteFailure(int error);
// Opening a character device (a serial port, a printer, a standard stream).
FailureKind DeviceOpenFailure(int error, FileMode mode);

}  // namespace quentix::files
