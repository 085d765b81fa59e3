#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "files/text.h"

namespace quentix::files {

// The longest full path the folding accepts.
inline constexpr std::size_t kMaxFullPath = 129;

// A path folded into a full path such as "C:\PCB\CALLER1". `full` is what the layer compares
// and hands to the host; `typed` is the same path byte for byte with every letter in the case
// it was typed in (the current directory's bytes are the same in both).
struct FoldedPath {
  Text full;
  Text typed;
};

// The current directory of a drive as DOS reports it, or nothing when the drive does not exist.
using CurrentDirectoryLookup = std::function<std::optional<Text>(char drive)>;

// Folds a path into a full path: drive, current directory for a relative path, "." and ".."
// removed, letters upper-cased, names cut to eight and three bytes. Raises "Bad file name" for
// a path the rules reject and "Device unavailable" for a relative path on a drive that does
// not exist.
FoldedPath FoldPath(std::string_view path, char current_drive,
                    const CurrentDirectoryLookup& current_directory);

// One directory entry's name folded by the same rules, as a single component; nothing when the
// rules reject it (so such an entry can only be found by its exact bytes).
std::optional<Text> FoldComponent(std::string_view name);

}  // namespace quentix::files
