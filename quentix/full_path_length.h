#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "files/path_folding.h"

namespace quentix {

// How many bytes the full path of `typed` would hold, judged by the folding's rules for
// each name without the limit on the whole: the drive, the current directory for a relative
// path, and each name cut to eight and three bytes, "." and ".." resolved. Nothing when a
// rule other than the length rejects the path or the drive does not exist. A report uses it
// to tell a path that is too long from one that is malformed.
std::optional<std::size_t> FullPathLength(std::string_view typed, char current_drive,
                                          const files::CurrentDirectoryLookup& current_directory);

}  // namespace quentix
