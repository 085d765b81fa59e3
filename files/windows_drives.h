#pragma once

#include <optional>
#include <string>

#include "files/host_path.h"
#include "files/text.h"

namespace quentix::files {

// The drives of a Windows host are its own: the current drive is the process's, and each
// drive keeps the current directory the host keeps for it.

// The process's working directory as the host gives it, without a "\\?\" prefix (a UNC path
// as \\server\share\dir).
HostPath WindowsWorkingDirectory();
// The letter of the process's current drive; kNoCurrentDrive when the working directory has
// no drive letter (a network share named by its UNC path), so that no path is taken for
// another drive's.
char WindowsCurrentDrive();
// True when the host has a drive of this letter (any case).
bool WindowsDriveExists(char drive);
// The drive's current directory as DOS reports it (no leading "\", components joined by "\",
// empty for the root), in code page 437; nothing when the host has no such drive. A directory
// name with no code page 437 form is given by its short (8.3) name; where the volume keeps
// none for it, "Bad file name" is raised.
std::optional<Text> WindowsCurrentDirectory(char drive);

}  // namespace quentix::files
