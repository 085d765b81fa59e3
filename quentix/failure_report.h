#pragma once

#include <string>
#include <vector>

#include "files/failure.h"
#include "files/file_system.h"
#include "quentix/run_place.h"

namespace quentix {

// The line that names a failure on standard error: what the run was doing, with which file
// as typed and where that led (the host file, or the DOS full path when no host file was
// reached), the failure's message and code, and the host's reason where it gave one:
//   quentix: opening the caller log "examples\CALLER1" (C:\HOME\OP\EXAMPLES\CALLER1, looked
//   for in /home/op/examples): File not found (53): No such file or directory
std::string FailureLine(const Failure& failure, const RunPlace& place);

// The report of a trapped failure: its line, and a hint on the next line where the cause is a
// common one. `file_system` (may be null) is asked for the current directory where a hint
// explains a path's length. Never raises: without room for the lines it answers none.
std::vector<std::string> FailureReport(const Failure& failure, const RunPlace& place,
                                       files::FileSystem* file_system) noexcept;

// The report of a failure that came while the failure screen was active (`second`, at
// `second_stage`) after `first`: one line for each, the first failure's first. Never raises.
std::vector<std::string> SecondFailureReport(const Failure& first, const RunPlace& place,
                                             const Failure& second, RunStage second_stage) noexcept;

}  // namespace quentix
