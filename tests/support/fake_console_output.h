#pragma once

#include "console/console_output.h"
#include "console/text_screen.h"

namespace quentix::testing {

// A console output for tests that shows the cells: records what the console handed over,
// never waits.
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

  void Bell() override { ++bells; }

  void ScreenCleared(console::Attribute) override { ++clears; }

  int refreshes = 0;
  int presents = 0;
  int key_waits = 0;
  int presents_at_last_wait = 0;
  int bells = 0;
  int clears = 0;
  // The screen and cursor as of the last Present.
  console::TextScreen presented;
  console::CursorState presented_cursor;
};

}  // namespace quentix::testing
