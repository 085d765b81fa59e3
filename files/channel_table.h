#pragma once

#include <cstdint>

#include "files/file_system.h"
#include "files/text.h"

namespace quentix::files {

// The numbered channels 1-255 of the sequential file layer, each with its 512-byte buffer.
// PROVISIONAL interface, to be completed by the file layer's implementation.
class ChannelTable {
 public:
  explicit ChannelTable(FileSystem& file_system);
  ~ChannelTable();  // Closes every open channel; never raises.
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // Opens the file named by path on the channel for input or output.
  void OpenFile(const Text& path, int channel, FileMode mode);
  // The next line of an input channel, without its line end.
  Text ReadLine(int channel);
  // True when no data is left to read on the input channel; consumes nothing.
  bool AtEndOfFile(int channel);
  // Puts one byte into an output channel's buffer, writing the buffer out first when full.
  void PutByte(int channel, std::uint8_t byte);
  // Closes every open channel, writing out pending output first.
  void CloseAll();
};

}  // namespace quentix::files
