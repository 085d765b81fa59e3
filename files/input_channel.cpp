#include "files/input_channel.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "files/buffer_sizes.h"
#include "files/end_of_file_mark.h"
#include "files/failure.h"
#include "files/line_end_scan.h"

namespace quentix::files {

InputChannel::InputChannel(HostFile& file, bool disk, bool looks_past_carriage_return)
    : file_(file),
      disk_(disk),
      looks_past_carriage_return_(looks_past_carriage_return),
      // Left uninitialised: only the pages a read fills become resident.
      buffer_(std::make_unique_for_overwrite<char[]>(kReadSize + kScanWidth)) {
  std::memset(buffer_.get(), 0, kScanWidth);
}

void InputChannel::Raise(FailureKind kind) const { RaiseFailure(kind, {0, file_.HostPath(), {}}); }

bool InputChannel::FetchBlock() {
  position_ = 0;
  fill_ = 0;
  buffer_[0] = 0;  // an empty buffer: a line scan stops at once
  if (!data_left_) return false;
  if (data_ends_with_block_) {
    data_left_ = false;
    return false;
  }
  std::size_t count = file_.Read(buffer_.get(), kReadSize);
  if (count > 0) ++blocks_read_;
  // A Ctrl-Z byte ends a disk file's data: it and all after it are never delivered.
  if (disk_) {
    const std::size_t end_mark = FirstEndOfFileMark(buffer_.get(), count);
    if (end_mark < count) {
      count = end_mark;
      data_ends_with_block_ = true;
    }
  }
  std::memset(buffer_.get() + count, 0, kScanWidth);
  if (count == 0) {
    data_left_ = false;
    return false;
  }
  fill_ = count;
  return true;
}

std::string_view InputChannel::GatheredLine() {
  try {
    gathered_.clear();
    GatherLine();
  } catch (const std::bad_alloc&) {
    Raise(FailureKind::kOutOfStringSpace);  // no room to hold the line
  }
  return gathered_;
}

void InputChannel::Append(const char* bytes, std::size_t count) {
  CheckLineLength(gathered_.size() + count);
  gathered_.append(bytes, count);
}

// After a line feed: the line feeds that follow it directly belong to the line, and so does a
// carriage return directly after them, which then does not end the line.
void InputChannel::GatherLineFeeds() {
  while (HasByte()) {
    const char byte = buffer_[position_];
    if (byte != kLineFeed && byte != kCarriageReturn) return;
    Append(&byte, 1);
    if (byte == kLineFeed) ++line_feeds_in_lines_;
    ++position_;
    if (byte == kCarriageReturn) return;
  }
}

// Gathers one line, a run of ordinary bytes at a time, reading on across blocks.
void InputChannel::GatherLine() {
  for (;;) {
    const std::size_t stop = NextLineByte(buffer_.get(), position_);
    if (stop > position_) Append(buffer_.get() + position_, stop - position_);
    position_ = stop;
    if (position_ == fill_) {
      if (!FetchBlock()) return;  // the end of the data ends the line
      continue;
    }
    const char byte = buffer_[position_++];
    if (byte == kCarriageReturn) {
      EndLineAtCarriageReturn();
      return;
    }
    if (byte == kLineFeed) {
      Append(&byte, 1);
      ++line_feeds_in_lines_;
      GatherLineFeeds();
    } else {
      // A byte 0 is dropped, and so is the run of them it begins, passed over a word at a time
      // rather than a scan each: a crash can leave a file of nothing else.
      position_ = PastZeroBytes(buffer_.get(), position_, fill_);
    }
  }
}

}  // namespace quentix::files
