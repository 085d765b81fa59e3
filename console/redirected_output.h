#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "console/byte_sink.h"
#include "console/console_output.h"

namespace quentix::console {

// The console's output where the screen is not shown (standard output redirected): the raw bytes
// of every text the console writes, then its blanks, and a CR LF for each line end asked for;
// nothing of the cells, the cursor or the colours, and no key to wait for. The bytes wait in a
// buffer of fixed size and go to the sink when it cannot take the next text, before a key wait,
// at every presentation and at the end.
class RedirectedOutput final : public ConsoleOutput {
 public:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  // A buffer of `capacity` bytes (at least 2, room for one line end).
  explicit RedirectedOutput(std::unique_ptr<ByteSink> sink, std::size_t capacity = kBufferBytes);
  // What still waits goes out, without waiting once a stop has come.
  ~RedirectedOutput() override;

  bool ShowsCells() const override { return false; }
  void Refresh(const TextScreen&, const CursorState&) override {}
  void Present(const TextScreen&, const CursorState&) override { Flush(); }
  void WaitForKey() override { Flush(); }
  void Bell() override {}
  std::optional<OutputRefusal> FirstRefusal() const override { return sink_->FirstRefusal(); }

  // What waits to go out.
  std::string_view Buffered() const {
    return std::string_view(data_, static_cast<std::size_t>(PutPosition() - data_));
  }

 private:
  // Sends what waits, also when the write is cut short by a stop (what was cut is dropped).
  void Flush();
  // A text that does not fit in what is left of the buffer: the buffer goes out first, before
  // any of the text is stored (so a write that ends in a stop leaves this text unwritten), and
  // a text larger than all of it goes out on its own.
  void TextOverflow(std::string_view bytes, std::size_t blanks, bool line_end) override;
  // The buffer holds `fill` bytes; the rest is the put area.
  void SetFill(std::size_t fill) { SetPutArea(data_ + fill, data_ + capacity_); }

  std::unique_ptr<ByteSink> sink_;
  const std::size_t capacity_;
  const std::unique_ptr<char[]> storage_;
  char* const data_;
};

}  // namespace quentix::console
