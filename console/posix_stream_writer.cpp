/*
 * Copies bytes into one of two buffers and passes a full one to the helper through handed_ and
 * handed_size_, guarded by mutex_; changed_ signals both the handover and its completion. filling_
 * and fill_ are used without the lock, so Write and Flush must not overlap. Without a helper,
 * HandOver writes directly and reuses the same buffer.
 */
#include "console/posix_stream_writer.h"

#include <algorithm>
#include <cstring>

#include "console/posix_write_all.h"
#include "files/helper_thread.h"

namespace quentix::console {

StreamWriter::StreamWriter(int fd) : fd_(fd) {
  // Started in the body because the helper uses mutex_ and changed_, which are constructed after
  // writer_.
  if (files::HelperThreadsPay()) writer_ = files::StartHelperThread([this] { WriteBuffers(); });
}

StreamWriter::~StreamWriter() {
  Flush();
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void StreamWriter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // 70,000 bytes into an empty buffer hand over 65,536 and leave 4,464 waiting.
    if (fill_ == kBufferBytes) HandOver();
    const std::size_t count = std::min(kBufferBytes - fill_, bytes.size());
    std::memcpy(buffers_[static_cast<std::size_t>(filling_)].data() + fill_, bytes.data(), count);
    fill_ += count;
    bytes.remove_prefix(count);
  }
}

void StreamWriter::Flush() {
  if (fill_ > 0) HandOver();
  AwaitWritten();
}

void StreamWriter::HandOver() {
  const char* const full = buffers_[static_cast<std::size_t>(filling_)].data();
  if (!writer_.joinable()) {
    WriteAll(fd_, std::string_view(full, fill_));
  } else {
    AwaitWritten();  // the other buffer must be free before it fills
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      handed_ = full;
      handed_size_ = fill_;
    }
    changed_.notify_all();
    filling_ = 1 - filling_;
  }
  fill_ = 0;
}

void StreamWriter::AwaitWritten() {
  if (!writer_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return handed_ == nullptr; });
}

void StreamWriter::WriteBuffers() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return handed_ != nullptr || ending_; });
    if (handed_ == nullptr) return;  // ending, with nothing left
    const std::string_view bytes(handed_, handed_size_);
    // handed_ stays set during the unlocked write, so AwaitWritten keeps the caller from refilling
    // this buffer.
    lock.unlock();
    WriteAll(fd_, bytes);
    lock.lock();
    handed_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace quentix::console
