#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_sink.h"
#include "console/console_output.h"
#include "console/redirected_output.h"
#include "console/text_screen.h"

namespace quentix::testing {

// A console output for tests whose screen is never shown, like redirected standard output: the
// real redirected output, its bytes reaching `stream`, and a count of what the console asked.
class FakePlainOutput : public console::ConsoleOutput {
 public:
  explicit FakePlainOutput(std::size_t capacity = console::RedirectedOutput::kBufferBytes)
      : redirected_(std::make_unique<StringSink>(*this), capacity) {}

  bool ShowsCells() const override { return false; }
  // No put area of its own: every text comes here and goes on to the real output.
  void TextOverflow(std::string_view bytes, std::size_t blanks, bool line_end) override {
    redirected_.Text(bytes, blanks, line_end);
  }
  void Refresh(const console::TextScreen&, const console::CursorState&) override { ++refreshes; }
  void Present(const console::TextScreen& screen, const console::CursorState& cursor) override {
    ++presents;
    redirected_.Present(screen, cursor);
  }
  void WaitForKey() override {
    ++key_waits;
    redirected_.WaitForKey();
  }
  void Bell() override { ++bells; }

  // Everything the console wrote: what went out and what still waits.
  std::string Written() const { return stream + std::string(redirected_.Buffered()); }

  std::string stream;
  // Each write's size, in order.
  std::vector<std::size_t> drains;
  int refreshes = 0;
  int presents = 0;
  int key_waits = 0;
  int bells = 0;

 private:
  class StringSink final : public console::ByteSink {
   public:
    explicit StringSink(FakePlainOutput& owner) : owner_(owner) {}
    void Write(std::string_view bytes) override {
      owner_.stream += bytes;
      owner_.drains.push_back(bytes.size());
    }
    void WriteOnTheWayOut(std::string_view bytes) override { owner_.stream += bytes; }

   private:
    FakePlainOutput& owner_;
  };

  console::RedirectedOutput redirected_;  // last: its end still writes into `stream`
};

}  // namespace quentix::testing
