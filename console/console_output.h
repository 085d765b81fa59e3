#pragma once

#include "console/plain_text_buffer.h"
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
// The console calls Refresh after every change it makes and Present before it waits and
// whenever its owner asks.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // The screen or cursor changed; the output may bring its display up to date (rate-limited).
  virtual void Refresh(const TextScreen& screen, const CursorState& cursor) = 0;
  // Brings the display fully up to date now: before any wait and at exit.
  virtual void Present(const TextScreen& screen, const CursorState& cursor) = 0;
  // Starts a key wait before the picture it waits under is presented: a key pressed from here
  // on ends the next WaitForKey, also one pressed the moment the picture appears.
  virtual void ArmKeyWait() {}
  // Waits for the next key press without reading it.
  virtual void WaitForKey() = 0;
  // The console wrote the code 7.
  virtual void Bell() = 0;
  // The console cleared the whole screen in this attribute (a terminal clears all of itself).
  virtual void ScreenCleared(Attribute /*attr*/) {}
  // Where the screen is never shown, the stream of the texts written, the output's only
  // picture: the console appends every text there, keeps the cursor and colours, and stores
  // no cells and makes no Refresh calls. Null for an output that shows the cells.
  virtual PlainTextBuffer* PlainText() { return nullptr; }
};

}  // namespace quentix::console
