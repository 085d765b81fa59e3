#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/console_output.h"
#include "console/terminal_capabilities.h"
#include "console/text_screen.h"

namespace quentix::console {

// Turns the TextScreen and the console's cursor into the bytes that bring an ANSI terminal up
// to date. Pure: it keeps its own picture of what the terminal shows and writes nothing itself.
// The screen stands in the terminal's top-left corner; what lies beyond the terminal's size is
// left out. Cells go out as their code page 437 glyphs, never as raw bytes: in UTF-8, or where
// the terminal takes no UTF-8 as ASCII with box lines from its line-drawing set, which every
// frame and the hand-back leave switched off again.
class Presenter {
 public:
  // Colours and glyphs in the forms the terminal takes; by default ANSI colours and UTF-8.
  explicit Presenter(TerminalCapabilities capabilities = {});

  // The terminal's size in cells. A change clears the terminal and repaints everything.
  void Resize(int rows, int cols);
  // The console cleared the screen: the next frame first clears the whole terminal.
  void ClearTerminal(Attribute attr);
  // The console wrote the code 7: the next frame rings the bell.
  void Bell();
  // Forgets what the terminal shows, so the next frame clears and repaints all.
  void Invalidate();

  // The bytes that bring the terminal to this screen and cursor: only the cells that changed,
  // cursor hidden while cells are written; empty when the terminal already shows it all.
  std::string Frame(const TextScreen& screen, const CursorState& cursor);
  // The bytes that hand the terminal back: attributes reset, the normal character set, cursor
  // shown at `cursor`. A terminal that shows nothing but the blanks of the console's last clear
  // is erased once more in its own colours, so no block of the program's colours stays behind;
  // anything else stays as shown, to be read after the program has ended, but for what lies
  // from the cursor down once ClearBelowCursorOnRestore was asked for.
  std::string Restore(const CursorState& cursor) const;
  // From now on Restore also erases the terminal from the cursor to its end in the terminal's
  // own colours, so what is written after the program starts there on blank rows of its own.
  void ClearBelowCursorOnRestore() { clear_below_cursor_ = true; }
  // The same after a stop, which may come with the cursor anywhere in the picture: the cursor
  // goes to the start of the line below the picture's last row, the terminal scrolling by one
  // line where the picture fills it, so what is typed next starts on a line of its own.
  std::string RestoreBelowPicture() const;

  // Whether any frame has gone out (before that, nothing needs restoring).
  bool painted() const { return painted_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  void MoveTo(std::string& out, int row, int col);
  void SetAttribute(std::string& out, Attribute attr);
  void PutGlyph(std::string& out, std::uint8_t code);
  void SetLineDrawing(std::string& out, bool on);

  TerminalCapabilities capabilities_;
  std::array<std::string, 256> sgr_;  // the whole SGR sequence of every attribute
  int rows_ = kRows;
  int cols_ = kCols;
  std::array<Cell, kCellCount> shown_{};
  std::array<bool, kCellCount> known_{};
  bool painted_ = false;
  bool clear_pending_ = false;           // the next frame starts by clearing the terminal
  std::optional<Attribute> clear_attr_;  // in these colours (unknown: the terminal's own)
  int bells_ = 0;
  // What the terminal is known to have now; nullopt is unknown.
  std::optional<Attribute> attr_;
  int row_ = 0;  // 0: position unknown
  int col_ = 0;
  std::optional<bool> cursor_visible_;
  bool line_drawing_ = false;     // the terminal's line-drawing set is switched on
  bool blank_from_clear_ = false;  // all it shows are the blanks of the console's last clear
  bool clear_below_cursor_ = false;  // the hand-back erases from the cursor down
};

// The SGR parameters of an attribute: a reset, both colours in the given form, bit 7 as blink:
// "0;37;40" (ANSI), "0;38;5;248;48;5;16" (palette), "0;38;2;170;170;170;48;2;0;0;0" (RGB).
std::string SgrParameters(Attribute attr, ColorForm form = ColorForm::kAnsi16);

}  // namespace quentix::console
