#pragma once

#include <string_view>

#include "console/text_screen.h"

namespace quentix::console {

// Where the display's cursor stands (col 1-80) and whether it shows.
struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = false;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// Where the console's effects go beyond the cell model: a terminal, redirected output, a test.
// The console calls Refresh after every change it makes, Present before it waits and whenever
// its owner asks, and hands over the raw bytes of every text it writes.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // The screen or cursor changed; the output may bring its display up to date (rate-limited).
  virtual void Refresh(const TextScreen& screen, const CursorState& cursor) = 0;
  // False for an output that shows no frames until Present: the console then spares the
  // Refresh calls, one or two for every text it writes.
  virtual bool TakesRefreshes() const { return true; }
  // Brings the display fully up to date now: before any wait and at exit.
  virtual void Present(const TextScreen& screen, const CursorState& cursor) = 0;
  // Waits for the next key press without reading it.
  virtual void WaitForKey() = 0;
  // The raw bytes of one text that PutText or PutNumber writes, before its cells are stored.
  virtual void WriteText(std::string_view bytes) = 0;
  // The line end that PutText or PutNumber was asked for.
  virtual void LineEnd() = 0;
  // The console wrote the code 7.
  virtual void Bell() = 0;
  // The console cleared the whole screen in this attribute (a terminal clears all of itself).
  virtual void ScreenCleared(Attribute /*attr*/) {}
};

}  // namespace quentix::console
