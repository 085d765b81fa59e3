#pragma once

#include <cstddef>

namespace quentix::files {

// The unit of a channel's transfers: the host is asked for data, or given data, at most once
// per block's worth of bytes.
inline constexpr std::size_t kBlockSize = 512;
// An input channel asks for up to this many bytes with one read, disk file or device alike.
inline constexpr std::size_t kReadSize = 128 * kBlockSize;
// An output channel on an ordinary file writes out this many bytes, whole blocks, with one
// call when its buffer is full; one on a device writes out each block.
inline constexpr std::size_t kDiskWriteOutSize = 128 * kBlockSize;
// How many bytes a line scan reads at a time, and so may read past its stopping point.
inline constexpr std::size_t kScanWidth = 64;

}  // namespace quentix::files
