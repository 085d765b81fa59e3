#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/end_of_file_mark.h"
#include "files/failure.h"
#include "files/file_system.h"
#include "files/line_end_scan.h"
#include "files/text.h"

namespace quentix::files {

// The longest line an input channel delivers; a longer one is "Illegal function call".
inline constexpr std::size_t kMaxLineLength = 32766;

// The reading side of an input channel: its file read into the buffer up to 64 KiB at a time,
// the bytes delivered in order, and the lines gathered from them. A block is read only when a
// byte of it is needed, so nothing is waited for ahead of the line being read. A read that
// comes back short is the end only as of then: the next read is made when the scan gets there,
// and only a read that gives nothing ends the data, for good.
class InputChannel {
 public:
  // `disk`: a Ctrl-Z byte ends the data. `looks_past_carriage_return`: a line feed directly
  // after a carriage return is consumed with it.
  InputChannel(HostFile& file, bool disk, bool looks_past_carriage_return);

  // True when a byte is left to read, reading the next block when the buffer is used up. A
  // Ctrl-Z that ends a disk file's data is found here when a line would begin at it, and by the
  // line's scan inside one; the channel then stays at it.
  bool HasByte() {
    return (position_ < fill_ || FetchBlock()) && (buffer_[position_] != kEndOfFileMark || !disk_);
  }
  // True when the next byte is in the buffer: reading on needs no read of a block to begin.
  bool HasBufferedByte() const {
    return position_ < fill_ && (buffer_[position_] != kEndOfFileMark || !disk_);
  }
  // The next line without its line end, or "Input past end of file" when no data is left. A
  // view valid until the channel is next read or tested: of the line where it stands in the
  // buffer when the line and what ends it are there (nothing is copied), else of the channel's
  // own storage.
  std::string_view NextLine();
  // The same when the next byte is known to be in the buffer (HasBufferedByte), as the caller
  // has just found: nothing is looked at twice.
  std::string_view NextBufferedLine();

  // How many reads have given bytes so far.
  std::uint64_t blocks_read() const { return blocks_read_; }
  // How many line feeds the lines delivered so far held.
  std::uint64_t line_feeds_in_lines() const { return line_feeds_in_lines_; }

 private:
  // Raises a failure of reading the channel, with the host path of its file.
  [[noreturn]] void Raise(FailureKind kind) const;
  bool FetchBlock();
  // A line of `size` bytes so far: "Illegal function call" when that is more than a line holds.
  void CheckLineLength(std::size_t size) const;
  // The carriage return just read ends the line: a line feed directly after it goes with it.
  void EndLineAtCarriageReturn();
  // The line from `start`, whose first run of ordinary bytes ends at `stop` in something other
  // than a carriage return with a byte after it in the buffer.
  std::string_view LineBeyondItsFirstRun(std::size_t start, std::size_t stop);
  // A line that could not be shown in the buffer, gathered across blocks or bytes 0: its
  // bytes from `start` to `stop`, where the scan stands, and the line feeds among them.
  std::string_view GatheredLine(std::size_t start, std::size_t stop, std::uint64_t line_feeds);
  // Appends bytes holding `line_feeds` line feeds to the line being gathered; when the line
  // grows too long only the line feeds of the part that fits are counted.
  void Append(const char* bytes, std::size_t count, std::uint64_t line_feeds);
  // "Illegal function call" for a line too long, after counting the line feeds among the
  // `fitting` bytes from `bytes` that still fit it.
  [[noreturn]] void RaiseLineTooLong(const char* bytes, std::size_t fitting);
  void GatherLine(bool after_line_feed);

  HostFile& file_;
  const bool disk_;
  const bool looks_past_carriage_return_;
  // `fill_` bytes of data, then kScanWidth bytes of 0: the first stops a line scan without a
  // bound check, the rest are what the scan may read past it. Stepping `position_` back by
  // one puts back the byte just read.
  std::unique_ptr<char[]> buffer_;
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
  // Set at opening, cleared for good when a read gives nothing.
  bool data_left_ = true;
  // A line that could not be shown in the buffer, gathered here.
  Text gathered_;
  std::uint64_t blocks_read_ = 0;
  std::uint64_t line_feeds_in_lines_ = 0;
};

// Inline: it runs for every line of the log, and a call per line costs the run a tenth more
// instructions than the line's scan itself saves.
inline std::string_view InputChannel::NextLine() {
  if (!HasByte()) Raise(FailureKind::kInputPastEndOfFile);
  return NextBufferedLine();
}

inline std::string_view InputChannel::NextBufferedLine() {
  const char* const buffer = buffer_.get();
  const std::size_t start = position_;
  const std::size_t stop = NextLineByte(buffer, start);
  // The common case: the line ends in a carriage return with the byte after it in the buffer,
  // so taking the line end reads no block and the line is shown where it stands.
  if (buffer[stop] == kCarriageReturn && stop + 1 < fill_) {
    CheckLineLength(stop - start);
    position_ = stop + 1;
    if (looks_past_carriage_return_ && buffer[position_] == kLineFeed) ++position_;
    return {buffer + start, stop - start};
  }
  return LineBeyondItsFirstRun(start, stop);
}

inline void InputChannel::CheckLineLength(std::size_t size) const {
  if (size > kMaxLineLength) Raise(FailureKind::kIllegalFunctionCall);
}

inline void InputChannel::EndLineAtCarriageReturn() {
  if (looks_past_carriage_return_ && HasByte() && buffer_[position_] == kLineFeed) ++position_;
}

}  // namespace quentix::files
