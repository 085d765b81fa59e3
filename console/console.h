#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_output.h"
#include "console/text_screen.h"
#include "files/text.h"

namespace quentix::console {

// The cursor-based text console over the shared TextScreen: colours, cursor, texts and numbers,
// the fixed scroll region of rows 1-24, and the key wait. Bad arguments raise
// "Illegal function call" and change nothing.
class Console {
 public:
  static constexpr int kScrollBottom = 24;

  Console(TextScreen& screen, ConsoleOutput& output);
  // Presents the last picture, so the display shows it after the program ends.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Blanks every cell in the current attribute and homes the cursor.
  void ClearScreen();
  // Sets the present colours (fore 0-31, back 0-15); at least one must be given. (The optional
  // arguments here and below are taken by reference: one passed by value is built with two
  // stores and read back with one wider load, a stall on every call of the progress screen.)
  void SetColors(const std::optional<int>& fore, const std::optional<int>& back);
  // Moves the cursor (row 1-25, col 1-80) and sets its visibility (0 or 1); left-out values stay.
  void PlaceCursor(const std::optional<int>& row, const std::optional<int>& col,
                   const std::optional<int>& visible = {});
  // Writes the text at the cursor under the fit rule, then a line end if asked.
  void PutText(std::string_view text, bool line_end);
  // Writes the print form of the value (sign position, digits, one blank) as PutText does.
  void PutNumber(std::int16_t value, bool line_end);
  // Writes the bytes of a device channel (a bill on the screen) at the cursor, each by the
  // rules for one character: no fit rule and no line end. They are not handed to the output as
  // a text, since they are not one.
  void PutBytes(std::string_view bytes);
  // Brings the display up to date, then returns at the next key press; the key is not read.
  void WaitForKey();
  // Brings the display up to date now (before a pause, at exit).
  void Present();

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  // The display's cursor: the console's position (column 81 shows at 80) and visibility.
  CursorState cursor() const;

  int CursorRow() const { return row_; }
  // 1-81; 81 means a character was just written in column 80 and the next one wraps first.
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return visible_; }
  int ForeColor() const { return fore_; }
  int BackColor() const { return back_; }
  // The attribute of later writes: fore bits 0-3, back bits 0-2 in 4-6, fore bit 4 as blink.
  Attribute CurrentAttribute() const { return attr_; }

 private:
  void PutCharacters(std::string_view text);
  void PutChar(std::uint8_t c);
  void PutGlyph(std::uint8_t c);
  std::size_t PutGlyphRun(std::string_view text);
  void NewLine();
  void Scroll();

  TextScreen& screen_;
  ConsoleOutput& output_;
  const bool takes_refreshes_;
  int row_ = 1;
  int col_ = 1;
  bool visible_ = false;
  int fore_ = 7;
  int back_ = 0;
  Attribute attr_ = 0x07;
};

// The print form of a number on the console: " 7 ", "-12 ".
Text NumberForm(std::int16_t value);

// A text of n blanks (0-32767).
Text Blanks(int n);

}  // namespace quentix::console
