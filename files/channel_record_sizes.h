#pragma once

#include <cstddef>

namespace quentix::files {

// The size of a channel's buffer: the host is asked for, or given, data once per block.
inline constexpr std::size_t kBlockSize = 512;
// How many bytes a line scan may read past its stopping point.
inline constexpr std::size_t kScanWidth = 16;

}  // namespace quentix::files
