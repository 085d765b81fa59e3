#pragma once

namespace quentix::files {

// Ctrl-Z: on a disk file it ends the data; it and all after it are never delivered.
inline constexpr char kEndOfFileMark = 26;

}  // namespace quentix::files
