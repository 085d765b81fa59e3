#include "console/redirected_output.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quentix::console {

RedirectedOutput::RedirectedOutput(std::unique_ptr<ByteSink> sink, std::size_t capacity)
    : sink_(std::move(sink)),
      capacity_(std::max<std::size_t>(capacity, 2)),
      storage_(std::make_unique<char[]>(capacity_)),
      data_(storage_.get()) {}

RedirectedOutput::~RedirectedOutput() { sink_->WriteOnTheWayOut(Buffered()); }

void RedirectedOutput::Text(std::string_view bytes, std::size_t blanks, bool line_end) {
  if (bytes.size() + blanks + 2 > capacity_ - fill_) {
    TextLargerThanRoom(bytes, blanks, line_end);
    return;
  }
  char* at = data_ + fill_;
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());  // an empty view may be null
  at += bytes.size();
  if (blanks != 0) std::memset(at, ' ', blanks);
  at += blanks;
  if (line_end) {
    at[0] = '\r';
    at[1] = '\n';
    at += 2;
  }
  fill_ = static_cast<std::size_t>(at - data_);
}

void RedirectedOutput::Flush() {
  const std::string_view bytes = Buffered();
  fill_ = 0;
  if (!bytes.empty()) sink_->Write(bytes);
}

void RedirectedOutput::TextLargerThanRoom(std::string_view bytes, std::size_t blanks,
                                          bool line_end) {
  Flush();
  if (bytes.size() + blanks + 2 <= capacity_) {
    Text(bytes, blanks, line_end);
    return;
  }
  // Larger than the whole buffer: the bytes go out as they are, the blanks a buffer full at a
  // time, and the line end waits with what follows.
  if (!bytes.empty()) sink_->Write(bytes);
  while (blanks > 0) {
    const std::size_t part = std::min(blanks, capacity_ - fill_);
    std::memset(data_ + fill_, ' ', part);
    fill_ += part;
    blanks -= part;
    if (fill_ == capacity_) Flush();
  }
  if (line_end) Text({}, 0, true);
}

}  // namespace quentix::console
