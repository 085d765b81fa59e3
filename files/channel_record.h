#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "files/block_store.h"
#include "files/channel_record_sizes.h"
#include "files/file_system.h"
#include "files/read_ahead_file.h"
#include "files/text.h"

namespace quentix::files {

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
  // Output: where the buffer goes at each write-out. Declared after the handle it writes to,
  // so it is destroyed first.
  std::unique_ptr<BlockStore> store;
  std::optional<FileIdentity> identity;

  // The buffer holds `fill` bytes; `position` is the next one to deliver (input). Stepping
  // `position` back by one puts back the byte just read. The byte after the data is kept 0 so
  // a line scan stops there without a bound check; the scan reads up to 16 bytes at a time,
  // hence the room after the block.
  std::size_t fill = 0;
  std::size_t position = 0;
  std::array<char, kBlockSize + kScanWidth> buffer{};
  // Input: the bytes being read, `fill` of them with the same room after: the buffer, or a
  // block read ahead, shown where it lies until the next block is fetched.
  char* data = nullptr;
  // Input: the handle itself when it reads ahead, so blocks are taken from it without a copy.
  ReadAheadFile* read_ahead = nullptr;

  // Input: set at opening, cleared for good when the data ends.
  bool data_left = false;
  // Input: a Ctrl-Z byte ended the data inside the block in the buffer.
  bool data_ends_with_block = false;
  // Input: a line that ReadLineView could not show in the buffer, gathered here.
  Text gathered;
  // Input: the line feeds delivered inside lines (a line feed never ends a line).
  std::uint64_t line_feeds_in_lines = 0;

  // Output: the points of the buffer at which a record ends, as marked.
  RecordEnds record_ends;
};

}  // namespace quentix::files
