#include "files/input_channel.h"

#include <cstdint>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/end_of_file_mark.h"
#include "files/failure.h"

namespace quentix::files {
namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

}  // namespace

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

// The position of the first carriage return, line feed or byte 0 at or after `from`; the 0
// after the buffer's data ends every search.
std::size_t InputChannel::NextLineByte(std::size_t from) const {
  const char* const buffer = buffer_.get();
#if defined(__SSE2__)
  // One test finds every byte up to 13, which takes in all three; the few other control bytes
  // among them are passed over one by one. A line of the log is 64 bytes with its line end, so
  // 64 bytes are looked at together.
  const __m128i thirteen = _mm_set1_epi8(kCarriageReturn);
  const auto up_to_13 = [&thirteen](const char* bytes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, thirteen), block))));
  };
  static_assert(kScanWidth == 64);
  for (const char* bytes = buffer + from;; bytes += kScanWidth) {
    std::uint64_t mask = up_to_13(bytes) | up_to_13(bytes + 16) << 16 | up_to_13(bytes + 32) << 32 |
                         up_to_13(bytes + 48) << 48;
    for (; mask != 0; mask &= mask - 1) {
      const auto at = static_cast<std::size_t>(__builtin_ctzll(mask));
      const char byte = bytes[at];
      if (byte == kCarriageReturn || byte == kLineFeed || byte == 0) return static_cast<std::size_t>(bytes - buffer) + at;
    }
  }
#else
  return from + std::strcspn(buffer + from, "\r\n");
#endif
}

std::string_view InputChannel::NextLine() {
  if (!HasByte()) Raise(FailureKind::kInputPastEndOfFile);
  const char* const buffer = buffer_.get();
  // The common case: the whole line and its carriage return and line feed in the buffer.
  const std::size_t stop = NextLineByte(position_);
  if (stop + 1 < fill_ && buffer[stop] == kCarriageReturn && buffer[stop + 1] == kLineFeed &&
      looks_past_carriage_return_ && stop - position_ <= kMaxLineLength) {
    const std::string_view line(buffer + position_, stop - position_);
    position_ = stop + 2;
    return line;
  }
  return GatheredLine();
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
  if (gathered_.size() + count > kMaxLineLength) Raise(FailureKind::kIllegalFunctionCall);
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
    const std::size_t stop = NextLineByte(position_);
    if (stop > position_) Append(buffer_.get() + position_, stop - position_);
    position_ = stop;
    if (position_ == fill_) {
      if (!FetchBlock()) return;  // the end of the data ends the line
      continue;
    }
    const char byte = buffer_[position_++];
    if (byte == kCarriageReturn) {
      if (looks_past_carriage_return_ && HasByte() && buffer_[position_] == kLineFeed) ++position_;
      return;
    }
    if (byte == kLineFeed) {
      Append(&byte, 1);
      ++line_feeds_in_lines_;
      GatherLineFeeds();
    }
    // A byte 0 is dropped.
  }
}

}  // namespace quentix::files
