#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "files/file_system.h"
#include "files/text.h"

namespace quentix::files {

// The size of a channel's buffer: the host is asked for, or given, data once per block.
inline constexpr std::size_t kBlockSize = 512;
// How many bytes a line scan may read past its stopping point.
inline constexpr std::size_t kScanWidth = 16;

// What the layer holds for one open channel.
struct ChannelRecord {
  FileMode mode = FileMode::kInput;
  // The folded full path of a disk file, or the device's name.
  Text full_path;
  std::unique_ptr<HostFile> handle;
  // A disk file rather than a character device: a Ctrl-Z byte ends its data.
  bool disk = true;
  // After a carriage return, a line feed is looked for and consumed (not on most devices).
  bool looks_past_carriage_return = true;
  // An ordinary disk file: cut at the first write-out, cut back after a failed one, synced.
  bool regular = false;
  std::optional<FileIdentity> identity;

  // The buffer holds `fill` bytes; `position` is the next one to deliver (input). Stepping
  // `position` back by one puts back the byte just read. The byte after the data is kept 0 so
  // a line scan stops there without a bound check; the scan reads up to 16 bytes at a time,
  // hence the room after the block.
  std::size_t fill = 0;
  std::size_t position = 0;
  std::array<char, kBlockSize + kScanWidth> buffer{};

  // Input: set at opening, cleared for good when the data ends.
  bool data_left = false;
  // Input: a Ctrl-Z byte ended the data inside the block in the buffer.
  bool data_ends_with_block = false;
  // Input: a line that ReadLineView could not show in the buffer, gathered here.
  Text gathered;

  // Output: the old contents are still to be cut away at the first write-out.
  bool pending_truncation = false;
  // Output, after the cut: bytes that reached the file, and the length up to the end of the
  // last whole record among them.
  std::uint64_t stored = 0;
  std::uint64_t whole_records = 0;
  // Output: the points of the buffer (0-512 bytes in) at which a record ends, as marked.
  std::bitset<kBlockSize + 1> record_ends;
};

}  // namespace quentix::files
