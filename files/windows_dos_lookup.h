#pragma once

#include <windows.h>

#include <string>

#include "files/path_folding.h"

namespace quentix::files {

// Where a folded path leads on a Windows host. Each component is the entry the host itself
// finds by that name (case aside, and by its short name too), else the first entry, in code
// page 437 byte order, whose folded name is the same DOS name. A component that is one of the
// host's own device names (NUL, CON, AUX, PRN, COMn, LPTn) reaches the host as typed.
struct WindowsLocation {
  enum class State { kFound, kMissingFile, kMissingDirectory };
  State state = State::kMissingDirectory;
  // The file found; the directory a missing file would be made in; for a missing directory
  // the host path as far as it led. A directory has no closing "\" unless it is a root.
  std::wstring host_path;
  Text creation_name;  // a missing file: its name as typed, in DOS form
  DWORD error = ERROR_PATH_NOT_FOUND;  // why the path led no further
};

WindowsLocation LocateOnWindows(const FoldedPath& path);

}  // namespace quentix::files
