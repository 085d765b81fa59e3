#pragma once

#include <cstdint>

#include "files/failure.h"
#include "files/file_system.h"

namespace quentix::files {

// The failure kinds of the Windows file services' error codes (GetLastError), beside the
// POSIX host's errno table: one row per code, for each thing the layer asks of the host.

// Opening a disk file for input or output (the output open also creates the file).
FailureKind OpenFailure(std::uint32_t error, FileMode mode);
// Writing to, cutting or flushing an open file.
FailureKind WriteFailure(std::uint32_t error);
// Opening a character device (a serial port, a printer, a standard stream).
FailureKind DeviceOpenFailure(std::uint32_t error, FileMode mode);

}  // namespace quentix::files
