#include "files/input_channel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "files/buffer_sizes.h"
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
  const std::size_t count = file_.Read(buffer_.get(), kReadSize);
  if (count > 0) ++blocks_read_;
  std::memset(buffer_.get() + count, 0, kScanWidth);
  if (count == 0) {
    data_left_ = false;
    return false;
  }
  fill_ = count;
  return true;
}

// A line that holds line feeds, a byte 0 or the end of the block. While its bytes stand in the
// buffer as they are delivered (ordinary bytes, line feeds, and carriage returns directly after
// a line feed, which belong to the line) it is shown where it stands; a byte 0 or the end of the
// block has it gathered.
std::string_view InputChannel::LineBeyondItsFirstRun(std::size_t start, std::size_t stop) {
  const char* const buffer = buffer_.get();
  std::uint64_t line_feeds = 0;
  while (buffer[stop] == kLineFeed ||
         (buffer[stop] == kCarriageReturn && stop > start && buffer[stop - 1] == kLineFeed)) {
    stop = NextReturnOrZero(buffer, buffer[stop] == kLineFeed ? stop : stop + 1, line_feeds);
  }
  if (buffer[stop] == kCarriageReturn && stop + 1 < fill_) {
    if (stop - start > kMaxLineLength) RaiseLineTooLong(buffer + start, kMaxLineLength);
    line_feeds_in_lines_ += line_feeds;
    position_ = stop + 1;
    EndLineAtCarriageReturn();
    return {buffer + start, stop - start};
  }
  return GatheredLine(start, stop, line_feeds);
}

std::string_view InputChannel::GatheredLine(std::size_t start, std::size_t stop, std::uint64_t line_feeds) {
  try {
    gathered_.clear();
    position_ = stop;
    Append(buffer_.get() + start, stop - start, line_feeds);
    GatherLine(stop > start && buffer_[stop - 1] == kLineFeed);
  } catch (const std::bad_alloc&) {
    Raise(FailureKind::kOutOfStringSpace);  // no room to hold the line
  }
  return gathered_;
}

void InputChannel::Append(const char* bytes, std::size_t count, std::uint64_t line_feeds) {
  if (gathered_.size() + count > kMaxLineLength) RaiseLineTooLong(bytes, kMaxLineLength - gathered_.size());
  gathered_.append(bytes, count);
  line_feeds_in_lines_ += line_feeds;
}

void InputChannel::RaiseLineTooLong(const char* bytes, std::size_t fitting) {
  line_feeds_in_lines_ += static_cast<std::uint64_t>(std::count(bytes, bytes + fitting, kLineFeed));
  Raise(FailureKind::kIllegalFunctionCall);
}

// Gathers the rest of a line a run at a time, reading on across blocks, from a carriage return,
// a byte 0 or the end of the block. `after_line_feed`: the line's last byte so far is a line
// feed, so a carriage return directly after it belongs to the line and does not end it.
void InputChannel::GatherLine(bool after_line_feed) {
  for (;;) {
    if (position_ == fill_) {
      if (!FetchBlock()) return;  // the end of the data ends the line
    } else if (!HasByte()) {
      return;  // a Ctrl-Z ends the data, and the line with it
    } else {
      const char byte = buffer_[position_++];
      if (byte == kCarriageReturn) {
        if (!after_line_feed) {
          EndLineAtCarriageReturn();
          return;
        }
        Append(&byte, 1, 0);
      } else if (byte == 0) {
        // A byte 0 is dropped, and so is the run of them it begins, passed over a word at a
        // time rather than a scan each: a crash can leave a file of nothing else.
        position_ = PastZeroBytes(buffer_.get(), position_, fill_);
      } else {
        Append(&byte, 1, 0);  // a Ctrl-Z from a device, delivered like any other byte
      }
      after_line_feed = false;
    }
    std::uint64_t line_feeds = 0;
    const std::size_t stop = NextReturnOrZero(buffer_.get(), position_, line_feeds);
    if (stop > position_) {
      Append(buffer_.get() + position_, stop - position_, line_feeds);
      after_line_feed = buffer_[stop - 1] == kLineFeed;
    }
    position_ = stop;
  }
}

}  // namespace quentix::files
