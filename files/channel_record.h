#pragma once

#include <memory>
#include <optional>

#include "files/file_system.h"
#include "files/input_channel.h"
#include "files/output_channel.h"
#include "files/text.h"

namespace quentix::files {

// What the layer holds for one open channel.
struct ChannelRecord {
  FileMode mode = FileMode::kInput;
  // The folded full path of a disk file, or the device's name.
  Text full_path;
  // A disk file rather than a character device: a Ctrl-Z byte ends its data.
  bool disk = true;
  std::optional<FileIdentity> identity;
  std::unique_ptr<HostFile> handle;
  // The side of the channel's mode. Declared after the handle they use, so they go first.
  std::optional<InputChannel> input;
  std::optional<OutputChannel> output;
};

}  // namespace quentix::files
