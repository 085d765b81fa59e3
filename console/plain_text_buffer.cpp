#include "console/plain_text_buffer.h"

#include <algorithm>

namespace quentix::console {

PlainTextBuffer::PlainTextBuffer(std::size_t capacity)
    : storage_(std::make_unique<char[]>(std::max<std::size_t>(capacity, 2))),
      data_(storage_.get()),
      capacity_(std::max<std::size_t>(capacity, 2)) {}

void PlainTextBuffer::Flush() {
  const std::string_view bytes = Buffered();
  fill_ = 0;
  if (!bytes.empty()) Drain(bytes);
}

void PlainTextBuffer::AppendLarge(std::string_view bytes, std::size_t blanks, bool line_end) {
  Flush();
  if (bytes.size() + blanks + 2 <= capacity_) {
    AppendText(bytes, blanks, line_end);
    return;
  }
  // Larger than the whole buffer: the bytes go out as they are, the blanks a buffer full at a
  // time, and the line end waits with what follows.
  if (!bytes.empty()) Drain(bytes);
  while (blanks > 0) {
    const std::size_t part = std::min(blanks, capacity_ - fill_);
    std::memset(data_ + fill_, ' ', part);
    fill_ += part;
    blanks -= part;
    if (fill_ == capacity_) Flush();
  }
  if (line_end) AppendText({}, 0, true);
}

}  // namespace quentix::console
