#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_output.h"
#include "console/plain_text_buffer.h"
#include "console/text_screen.h"

namespace quentix::testing {

// A console output for tests whose screen is never shown, like redirected standard output:
// the texts' bytes reach `stream` when the buffer is full or when presented.
class FakePlainOutput : public console::ConsoleOutput {
 public:
  explicit FakePlainOutput(std::size_t capacity = 64 * 1024) : text_(capacity, *this) {}

  void Refresh(const console::TextScreen&, const console::CursorState&) override { ++refreshes; }
  void Present(const console::TextScreen&, const console::CursorState&) override {
    ++presents;
    text_.Flush();
  }
  void WaitForKey() override {
    ++key_waits;
    text_.Flush();
  }
  void Bell() override { ++bells; }
  console::PlainTextBuffer* PlainText() override { return &text_; }

  // Everything the console wrote: what went out and what still waits.
  std::string Written() const { return stream + std::string(text_.Buffered()); }

  std::string stream;
  // Each drain's size, in order.
  std::vector<std::size_t> drains;
  int refreshes = 0;
  int presents = 0;
  int key_waits = 0;
  int bells = 0;

 private:
  class StringText final : public console::PlainTextBuffer {
   public:
    StringText(std::size_t capacity, FakePlainOutput& owner)
        : PlainTextBuffer(capacity), owner_(owner) {}

   private:
    void Drain(std::string_view bytes) override {
      owner_.stream += bytes;
      owner_.drains.push_back(bytes.size());
    }
    FakePlainOutput& owner_;
  };

  StringText text_;
};

}  // namespace quentix::testing
