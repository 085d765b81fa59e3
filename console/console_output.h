#pragma once

#include <string_view>

#include "console/text_screen.h"

namespace quentix::console {

// Where the display's cursor stands (col 1-80) and whether it shows.
struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = false;
};

// Where the console's effects go beyond the cell model: a terminal, redirected output, a test.
// PROVISIONAL interface, to be completed by the console's implementation.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // The screen or cursor changed; the output may bring its display up to date (rate-limited).
  virtual void Refresh(const TextScreen& screen, const CursorState& cursor) = 0;
  // Brings the display fully up to date now: before any wait and at exit.
  virtual void Present(const TextScreen& screen, const CursorState& cursor) = 0;
  // Waits for the next key press without reading it.
  virtual void WaitForKey() = 0;
};

}  // namespace quentix::console
