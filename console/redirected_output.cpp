#include "console/redirected_output.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quentix::console {

RedirectedOutput::RedirectedOutput(std::unique_ptr<ByteSink> sink, std::size_t capacity)
    : sink_(std::move(sink)),
      capacity_(std::max<std::size_t>(capacity, 2)),
      storage_(std::make_unique<char[]>(capacity_)),
      data_(storage_.get()) {
  SetFill(0);
}

RedirectedOutput::~RedirectedOutput() { sink_->WriteOnTheWayOut(Buffered()); }

void RedirectedOutput::Flush() {
  const std::string_view bytes = Buffered();
  SetFill(0);
  if (!bytes.empty()) sink_->Write(bytes);
}

void RedirectedOutput::TextOverflow(std::string_view bytes, std::size_t blanks, bool line_end) {
  Flush();
  if (bytes.size() + blanks + 2 <= capacity_) {
    Text(bytes, blanks, line_end);
    return;
  }
  // Larger than the whole buffer: the bytes go out as they are, the blanks a buffer full at a
  // time, and the line end waits with what follows.
  if (!bytes.empty()) sink_->Write(bytes);
  while (blanks > 0) {
    const std::size_t fill = Buffered().size();
    const std::size_t part = std::min(blanks, capacity_ - fill);
    std::memset(data_ + fill, ' ', part);
    SetFill(fill + part);
    blanks -= part;
    if (fill + part == capacity_) Flush();
  }
  if (line_end) Text({}, 0, true);
}

}  // namespace quentix::console
