#pragma once

#include <optional>
#include <string>

namespace quentix {

// What the user can do about a current directory a relative DOS path cannot start from, in
// the host's own terms; nothing on a host where the case cannot arise.

// The working directory is on no drive (a network share named by its UNC path).
std::optional<std::string> WorkingDirectoryOnNoDriveRemedy();
// A directory name on the current directory's path has no DOS form.
std::optional<std::string> CurrentDirectoryWithoutDosNameRemedy();

}  // namespace quentix
