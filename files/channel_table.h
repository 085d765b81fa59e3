#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/channel_record.h"
#include "files/failure.h"
#include "files/file_system.h"
#include "files/text.h"

namespace quentix::files {

// The lowest and highest channel numbers.
inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;
// The longest line ReadLine delivers; a longer one is "Illegal function call".
inline constexpr std::size_t kMaxLineLength = 32766;

// Whether ordinary files are read ahead and written behind on helper threads, so that the
// host's reads and writes go on beside the program's own work. The channels behave the same
// either way; only a failure of a write may be raised later than without them (up to the
// write-behind queue, 256 blocks), with the file holding the same whole records.
enum class HelperThreads { kNone, kForOrdinaryFiles };

// Helper threads where the process may run on processors enough for them to pay, else none.
HelperThreads HelperThreadsWherePaying();

// The numbered channels 1-255 of the sequential file layer, each with its 512-byte buffer.
class ChannelTable {
 public:
  explicit ChannelTable(FileSystem& file_system, HelperThreads helpers = HelperThreads::kNone);
  ~ChannelTable();  // Closes every open channel as CloseAll does; never raises.
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // Opens the file named by path on the channel for input or output.
  void OpenFile(const Text& path, int channel, FileMode mode);
  // The next line of an input channel, without its line end.
  Text ReadLine(int channel);
  // The same into `line`, whose storage is reused (a reader of many lines allocates once).
  // `line` is left unchanged when there is no line; after any other failure it holds a part.
  void ReadLine(int channel, Text& line);
  // The same line, with the same failures, as a view that stays valid only until the channel is
  // next read, tested or closed: it shows the line where it stands in the channel's buffer when
  // the whole line and its CR LF are there (nothing is copied), else the channel's own storage.
  std::string_view ReadLineView(int channel);
  // True when no data is left to read on the input channel; consumes nothing.
  bool AtEndOfFile(int channel);
  // Puts one byte into an output channel's buffer, writing the buffer out first when full.
  void PutByte(int channel, std::uint8_t byte);
  // Puts the bytes in order, exactly as PutByte for each would, a buffer's room at a time.
  void PutBytes(int channel, std::string_view bytes);
  // Marks that a whole record of an output channel ends after the bytes put so far. A failed
  // write-out cuts an ordinary file back to the last marked end that reached it, so the file
  // holds only whole records, whatever bytes they contain.
  void MarkRecordEnd(int channel);
  // Closes every open channel, writing out pending output first and syncing ordinary files.
  // All channels are closed even when one fails; the first failure is raised afterwards.
  void CloseAll();

  // True when the channel is open.
  bool IsOpen(int channel) const;
  // How many line feeds the lines read so far from an input channel held: a log whose line
  // ends lost their carriage returns reads as one long line full of them.
  std::uint64_t LineFeedsInLines(int channel) const;
  // Where an open channel's file is on the host, for reports; empty for a device without one.
  std::string HostPathOf(int channel) const;

 private:
  void OpenChannel(const Text& path, int channel, FileMode mode);
  ChannelRecord& OpenRecord(int channel);
  // The next line of an input channel: a view of its buffer, or of `storage` where it was gathered.
  std::string_view NextLine(int channel, Text& storage);
  bool AtEndOfFileSlow(int channel);
  void PutByteSlow(int channel, std::uint8_t byte);
  void PutBytesSlow(int channel, std::string_view bytes);
  // Writes out an output channel's buffer; answers the failure, if any, without closing.
  std::optional<FailureKind> WriteOut(ChannelRecord& record);
  // Closes a channel whose write-out failed, then raises the failure.
  [[noreturn]] void CloseAfterFailure(int channel, FailureKind kind);

  FileSystem& file_system_;
  HelperThreads helpers_;
  std::array<std::unique_ptr<ChannelRecord>, kLastChannel + 1> records_;
};

inline bool ChannelTable::AtEndOfFile(int channel) {
  // The common case, bytes left in an input buffer, needs no call.
  if (channel >= kFirstChannel && channel <= kLastChannel) {
    const ChannelRecord* record = records_[static_cast<std::size_t>(channel)].get();
    if (record != nullptr && record->mode == FileMode::kInput && record->position < record->fill) return false;
  }
  return AtEndOfFileSlow(channel);
}

inline void ChannelTable::PutByte(int channel, std::uint8_t byte) {
  // The common case, a byte into an output buffer with room, needs no call.
  if (channel >= kFirstChannel && channel <= kLastChannel) {
    ChannelRecord* record = records_[static_cast<std::size_t>(channel)].get();
    if (record != nullptr && record->mode == FileMode::kOutput && record->fill < kBlockSize) {
      record->buffer[record->fill++] = static_cast<char>(byte);
      return;
    }
  }
  PutByteSlow(channel, byte);
}

inline void ChannelTable::PutBytes(int channel, std::string_view bytes) {
  if (bytes.empty()) return;  // as no PutByte at all
  // The common case, bytes that fit into the room left in an output buffer, needs no call.
  if (channel >= kFirstChannel && channel <= kLastChannel) {
    ChannelRecord* record = records_[static_cast<std::size_t>(channel)].get();
    if (record != nullptr && record->mode == FileMode::kOutput && bytes.size() <= kBlockSize - record->fill) {
      std::memcpy(record->buffer.data() + record->fill, bytes.data(), bytes.size());
      record->fill += bytes.size();
      return;
    }
  }
  PutBytesSlow(channel, bytes);
}

}  // namespace quentix::files
