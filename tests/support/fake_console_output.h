#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console_output.h"
#include "console/text_screen.h"

namespace quentix::testing {

// A console output for tests: records what the console handed over, never waits.
// `plain` holds what a redirected standard output would receive (texts raw, line ends CR LF).
class FakeConsoleOutput : public console::ConsoleOutput {
 public:
  void Refresh(const console::TextScreen&, const console::CursorState&) override { ++refreshes; }

  void Present(const console::TextScreen& screen, const console::CursorState& cursor) override {
    ++presents;
    presented = screen;
    presented_cursor = cursor;
  }

  void WaitForKey() override {
    ++key_waits;
    presents_at_last_wait = presents;
  }

  void WriteText(std::string_view bytes) override {
    texts.emplace_back(bytes);
    plain += bytes;
  }

  void LineEnd() override {
    ++line_ends;
    plain += "\r\n";
  }

  void Bell() override { ++bells; }

  void ScreenCleared(console::Attribute) override { ++clears; }

  int refreshes = 0;
  int presents = 0;
  int key_waits = 0;
  int presents_at_last_wait = 0;
  int line_ends = 0;
  int bells = 0;
  int clears = 0;
  std::vector<std::string> texts;
  std::string plain;
  // The screen and cursor as of the last Present.
  console::TextScreen presented;
  console::CursorState presented_cursor;
};

}  // namespace quentix::testing
