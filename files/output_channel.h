#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/file_system.h"
#include "files/record_ends.h"

namespace quentix::files {

// The writing side of an output channel: the bytes put into its buffer, written out when the
// buffer is full and another byte comes, and at the close.
// - On an ordinary file the buffer holds 128 blocks, written out with one call, so the file
//   holds its old contents (cut away at the first write-out, at the latest at the close) or
//   whole 512-byte blocks until the close writes the last, partial one. After a failed
//   write-out it is cut back to the end of the last whole record that reached it.
// - On a device, a pipe or a terminal each 512-byte block is written out as it fills, and
//   nothing is ever cut or synced.
class OutputChannel {
 public:
  OutputChannel(HostFile& file, bool regular);

  // Puts the bytes in order, writing the buffer out whenever it is full and more follow. A
  // failed write-out is raised after the cut back; the channel must then be closed.
  void Put(std::string_view bytes);
  // A whole record ends after the bytes put so far.
  void MarkRecordEnd() { ends_.Mark(fill_); }
  // Where `size` bytes can be laid out straight in the buffer, when it has that much room left
  // before it must be written out; else null.
  char* Room(std::size_t size) { return capacity_ - fill_ >= size ? buffer_.get() + fill_ : nullptr; }
  // The bytes laid out from Room's pointer up to `end` are put, and a whole record ends there.
  void PutLaidOutRecord(const char* end) {
    fill_ = static_cast<std::size_t>(end - buffer_.get());
    MarkRecordEnd();
  }
  // Writes out what is left, carrying out a pending cut, and makes an ordinary file durable.
  void Finish();

 private:
  void WriteOut();
  // After a write-out that stored only `stored` of its bytes: cuts the file back to the end of
  // the last whole record in it.
  void KeepWholeRecords(std::size_t stored);

  HostFile& file_;
  const bool regular_;
  const std::size_t capacity_;
  // The old contents are still to be cut away.
  bool pending_truncation_;
  std::unique_ptr<char[]> buffer_;
  std::size_t fill_ = 0;
  RecordEnds ends_;
  // Bytes that reached the file since the cut, and the length up to the end of the last whole
  // record among them.
  std::uint64_t stored_ = 0;
  std::uint64_t whole_records_ = 0;
};

}  // namespace quentix::files
