#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/buffer_sizes.h"
#include "files/failure.h"
#include "files/file_system.h"
#include "files/input_channel.h"
#include "files/line_view.h"
#include "files/output_channel.h"
#include "files/text.h"

namespace quentix::files {

// The lowest and highest channel numbers.
inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;

// The numbered channels 1-255 of the sequential file layer. An input channel reads up to
// 64 KiB with one call; an output channel writes out whole blocks of 512 bytes, up to 128 of
// them with one call on an ordinary file, one at a time on a device.
class ChannelTable {
 public:
  explicit ChannelTable(FileSystem& file_system);
  ~ChannelTable();  // Closes every open channel as CloseAll does; never raises.
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // Opens the file named by path on the channel for input or output. A failure raised once
  // the path is folded carries the folded full path.
  void OpenFile(const Text& path, int channel, FileMode mode);
  // The next line of an input channel, without its line end; valid until the channel is next
  // read, tested or closed.
  LineView ReadLine(int channel);
  // The same for an input channel whose next byte is known to be in its buffer
  // (HasBufferedByte, or AtEndOfFile false just before): the one reader of every line of the
  // log looks for that byte only once.
  LineView ReadBufferedLine(int channel);
  // True when no data is left to read on the input channel; consumes nothing.
  bool AtEndOfFile(int channel);
  // Puts the bytes into an output channel's buffer in order, writing the buffer out whenever
  // it is full and more follow. A failed write-out closes the channel, then is raised.
  void PutBytes(int channel, std::string_view bytes);
  void PutByte(int channel, std::uint8_t byte) { PutBytes(channel, std::string_view(reinterpret_cast<const char*>(&byte), 1)); }
  // Marks that a whole record of an output channel ends after the bytes put so far. A failed
  // write-out cuts an ordinary file back to the last marked end that reached it, so the file
  // holds only whole records, whatever bytes they contain.
  void MarkRecordEnd(int channel);
  // Where a record of up to `size` bytes can be laid out straight in an output channel's
  // buffer, when the buffer has that much room left before it must be written out; else null,
  // also for a channel that is not open for output (which PutBytes then refuses).
  char* RecordArea(int channel, std::size_t size) {
    OutputChannel* output = OutputOf(channel);
    return output == nullptr ? nullptr : output->Room(size);
  }
  // The record laid out from RecordArea's pointer up to `end` is put, and a whole record ends
  // after it, as PutBytes and MarkRecordEnd would do with its bytes; nothing is written out.
  void PutRecordArea(int channel, const char* end) { OutputOf(channel)->PutLaidOutRecord(end); }
  // Closes every open channel, writing out pending output first and syncing ordinary files.
  // All channels are closed even when one fails; the first failure is raised afterwards. A last
  // write-out that waits for a pipe or terminal and is ended by a stop signal drops the rest of
  // that channel's output and raises nothing: the signal stays pending for the caller.
  void CloseAll();

  // True when the channel is open.
  bool IsOpen(int channel) const;
  // How many reads of an input channel have given bytes so far (0 for any other channel): a
  // caller that acts once per block looks for a change.
  std::uint64_t BlocksRead(int channel) const;
  // True when the next byte of an input channel is in its buffer, so that a line begins there
  // without a read (false for any other channel).
  bool HasBufferedByte(int channel) const {
    const InputChannel* input = InputOf(channel);
    return input != nullptr && input->HasBufferedByte();
  }
  // How many line feeds the lines read so far from an input channel held: a log whose line
  // ends lost their carriage returns reads as one long line full of them.
  std::uint64_t LineFeedsInLines(int channel) const;
  // Where an open channel's file is on the host, for reports; empty for a device without one.
  std::string HostPathOf(int channel) const;

 private:
  // What the layer holds for one open channel.
  struct ChannelRecord;

  void OpenChannel(const Text& path, int channel, FileMode mode);
  ChannelRecord& OpenRecord(int channel);
  // Takes the channel's record out of the table, which frees the channel; its file is closed
  // when the record goes.
  std::unique_ptr<ChannelRecord> Release(int channel);
  // The reading side of an open input channel, else null.
  InputChannel* InputOf(int channel) const {
    return channel < kFirstChannel || channel > kLastChannel ? nullptr : inputs_[static_cast<std::size_t>(channel)];
  }
  // The writing side of an open output channel, else null.
  OutputChannel* OutputOf(int channel) const {
    return channel < kFirstChannel || channel > kLastChannel ? nullptr : outputs_[static_cast<std::size_t>(channel)];
  }
  [[noreturn]] void RaiseNotInput(int channel, FailureKind kind);

  FileSystem& file_system_;
  std::array<std::unique_ptr<ChannelRecord>, kLastChannel + 1> records_;
  // The reading side of each open input channel, held in its record: the run loop and the
  // scanner ask for it on every line, and reach it here without a call.
  std::array<InputChannel*, kLastChannel + 1> inputs_{};
  // The same for the writing side of each open output channel: the bill writer lays every
  // record out in its buffer.
  std::array<OutputChannel*, kLastChannel + 1> outputs_{};
};

inline LineView ChannelTable::ReadLine(int channel) {
  InputChannel* input = InputOf(channel);
  if (input == nullptr) RaiseNotInput(channel, FailureKind::kInputPastEndOfFile);
  return LineView(input->NextLine());
}

inline LineView ChannelTable::ReadBufferedLine(int channel) {
  InputChannel* input = InputOf(channel);
  if (input == nullptr) RaiseNotInput(channel, FailureKind::kInputPastEndOfFile);
  return LineView(input->NextBufferedLine());
}

inline bool ChannelTable::AtEndOfFile(int channel) {
  InputChannel* input = InputOf(channel);
  if (input == nullptr) RaiseNotInput(channel, FailureKind::kBadFileMode);
  return !input->HasByte();
}

inline std::uint64_t ChannelTable::BlocksRead(int channel) const {
  const InputChannel* input = InputOf(channel);
  return input == nullptr ? 0 : input->blocks_read();
}

}  // namespace quentix::files
