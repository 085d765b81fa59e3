#pragma once

#include <optional>
#include <string>

#include "files/failure.h"
#include "files/file_system.h"
#include "quentix/run_place.h"

namespace quentix {

// A short hint at the cause of a failure where it is a common one: configuration or log lines
// that end in LF alone, a configuration file of fewer than four lines, no argument, an
// argument that looks like an option or more than one, a standard stream redirected to one of
// the run's own files, a bill file that another process holds locked or that would overwrite a
// file the run reads, a working directory on no drive or with a name DOS cannot hold, a full
// path over 129 bytes, a drive other than C:, a path that begins with "~", a relative path
// written for a run from the configuration file's folder or one above it, a name longer than
// eight and three bytes. Nothing for any other failure. `file_system` (may be null) is asked
// for the current drive and directory, and whether a file is there.
std::optional<std::string> HintFor(const Failure& failure, const RunPlace& place,
                                   files::FileSystem* file_system);

}  // namespace quentix
