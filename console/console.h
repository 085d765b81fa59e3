#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_output.h"
#include "console/text_screen.h"
#include "files/text.h"

namespace quentix::console {

// The cursor-based text console over the shared TextScreen.
// PROVISIONAL interface, to be completed by the console's implementation.
class Console {
 public:
  Console(TextScreen& screen, ConsoleOutput& output);

  void ClearScreen();
  void SetColors(std::optional<int> fore, std::optional<int> back);
  void PlaceCursor(std::optional<int> row, std::optional<int> col, std::optional<int> visible = {});
  void PutText(std::string_view text, bool line_end);
  void PutNumber(std::int16_t value, bool line_end);
  void WaitForKey();
  // Brings the display up to date now (before a pause, at exit).
  void Present();

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  CursorState cursor() const;

 private:
  TextScreen& screen_;
  ConsoleOutput& output_;
};

// A text of n blanks.
Text Blanks(int n);

}  // namespace quentix::console
