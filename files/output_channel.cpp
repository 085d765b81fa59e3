/*
 * Bytes gather in one buffer and reach the host file only through WriteOut, which Put and Finish
 * both call. Record ends are offsets into that buffer; adding stored_ turns them into file
 * lengths, so fill_, stored_ and ends_ move on together.
 */
#include "files/output_channel.h"

#include <algorithm>
#include <cstring>

#include "files/buffer_sizes.h"
#include "files/failure.h"

namespace quentix::files {

OutputChannel::OutputChannel(HostFile& file, bool regular)
    : file_(file),
      regular_(regular),
      capacity_(regular ? kDiskWriteOutSize : kBlockSize),
      pending_truncation_(regular),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

void OutputChannel::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    if (fill_ == capacity_) WriteOut();
    const std::size_t count = std::min(capacity_ - fill_, bytes.size());
    std::memcpy(buffer_.get() + fill_, bytes.data(), count);
    fill_ += count;
    bytes.remove_prefix(count);
  }
}

void OutputChannel::Finish() {
  WriteOut();
  if (regular_) file_.Sync();
}

void OutputChannel::WriteOut() {
  // Stands outside the try: a cut that throws stays pending and skips KeepWholeRecords.
  if (pending_truncation_) {
    file_.Truncate(0);
    pending_truncation_ = false;
    file_.PublishWholeRecords(0);
  }
  std::size_t stored = 0;
  try {
    if (fill_ > 0) file_.Write(buffer_.get(), fill_, stored);
  } catch (...) {
    KeepWholeRecords(stored);
    throw;
  }
  // Must come before stored_ grows: with stored_ 65536 and a last end at 100, whole_records_
  // becomes 65636. Without an end in this buffer it keeps its value.
  if (const std::optional<std::size_t> end = ends_.LastAtOrBefore(fill_)) whole_records_ = stored_ + *end;
  stored_ += fill_;
  fill_ = 0;
  ends_.Clear();
  if (regular_) file_.PublishWholeRecords(whole_records_);
}

void OutputChannel::KeepWholeRecords(std::size_t stored) {
  if (!regular_) return;
  if (const std::optional<std::size_t> end = ends_.LastAtOrBefore(stored)) whole_records_ = stored_ + *end;
  try {
    file_.Truncate(whole_records_);
    file_.PublishWholeRecords(whole_records_);
  } catch (const Failure&) {
    // The failure of the write-out is the one to report.
  }
}

}  // namespace quentix::files
