#pragma once

#include <optional>
#include <string>

#include "files/text.h"

namespace quentix::files {

// The drives of a Windows host are its own: the current drive is the process's, and each
// drive keeps the current directory the host keeps for it.

// The letter of the process's current drive; C when the current directory has no drive
// letter (a network share named by its UNC path).
char WindowsCurrentDrive();
// True when the host has a drive of this letter (any case).
bool WindowsDriveExists(char drive);
// The drive's current directory as DOS reports it (no leading "\", components joined by "\",
// empty for the root), in code page 437; nothing when the host has no such drive. Raises
// "Bad file name" when a directory name on it has no code page 437 form.
std::optional<Text> WindowsCurrentDirectory(char drive);

}  // namespace quentix::files
