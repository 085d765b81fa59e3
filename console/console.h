#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/cell_run.h"
#include "console/console_output.h"
#include "console/control_code_scan.h"
#include "console/text_screen.h"
#include "files/text.h"

namespace quentix::console {

// The cursor-based text console over the shared TextScreen: colours, cursor, texts and numbers,
// the fixed scroll region of rows 1-24, and the key wait. Bad arguments raise
// "Illegal function call" and change nothing. Cells are stored only where the output shows them;
// an output that does not (redirected standard output) is handed every text instead. The cursor
// and colours follow every rule either way.
//
// The console's operations change the cells and the cursor only; the output sees them when the
// program offers a frame between two of its steps (Refresh), and in full at every Present, before
// every key wait and at exit.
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
  // Sets the present colours (fore 0-31, back 0-15); at least one must be given.
  void SetColors(std::optional<int> fore, std::optional<int> back) {
    if (!fore && !back) RaiseIllegalFunctionCall();
    RequireRange(fore, 0, 31);
    RequireRange(back, 0, 15);
    if (fore) fore_ = *fore;
    if (back) back_ = *back;
    attr_ = AttributeOf(fore_, back_);
  }
  // Moves the cursor (row 1-25, col 1-80) and sets its visibility (0 or 1); left-out values
  // stay. With only the visibility given, the cursor stays, also in the pending column 81.
  void PlaceCursor(std::optional<int> row, std::optional<int> col,
                   std::optional<int> visible = std::nullopt) {
    RequireRange(row, 1, kRows);
    RequireRange(col, 1, kCols);
    RequireRange(visible, 0, 1);
    if (row) row_ = *row;
    if (col) col_ = *col;
    if (visible) visible_ = *visible == 1;
  }
  // Writes the text at the cursor under the fit rule, then a line end if asked.
  void PutText(std::string_view text, bool line_end) { PutTextAndBlanks(text, 0, line_end); }
  // Writes the text followed by blanks up to `length` characters as one text, as PutText of the
  // padded text would, without building it.
  void PutPaddedText(std::string_view text, std::size_t length, bool line_end) {
    PutTextAndBlanks(text, length > text.size() ? length - text.size() : 0, line_end);
  }
  // Writes the print form of the value (sign position, digits, one blank) as PutText does.
  void PutNumber(std::int16_t value, bool line_end);
  // Writes the bytes of a device channel (a bill on the screen) at the cursor, each by the
  // rules for one character: no fit rule and no line end. They are not a text, so an output
  // that is handed texts never sees them.
  void PutBytes(std::string_view bytes);
  // The program is between two of its steps: the output may show the screen now, if a frame
  // is due. The progress screen offers one after every call it shows.
  // An output that is handed texts has no frames to show.
  void Refresh() {
    if (shows_cells_) output_.Refresh(screen_, cursor());
  }
  // Brings the display up to date, then returns at the next key press; the key is not read.
  void WaitForKey();
  // Brings the display up to date now (before a pause, at exit).
  void Present();

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  // The display's cursor: the console's position (column 81 shows at 80) and visibility.
  CursorState cursor() const { return CursorState{row_, std::min(col_, kCols), visible_}; }

  int CursorRow() const { return row_; }
  // 1-81; 81 means a character was just written in column 80 and the next one wraps first.
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return visible_; }
  int ForeColor() const { return fore_; }
  int BackColor() const { return back_; }
  // The attribute of later writes: fore bits 0-3, back bits 0-2 in 4-6, fore bit 4 as blink.
  Attribute CurrentAttribute() const { return attr_; }

 private:
  static Attribute AttributeOf(int fore, int back) {
    return static_cast<Attribute>((fore & 0x0F) | ((back & 0x07) << 4) | ((fore & 0x10) << 3));
  }
  static void RequireRange(const std::optional<int>& value, int low, int high) {
    if (value && (*value < low || *value > high)) RaiseIllegalFunctionCall();
  }
  // Bad arguments are not carried out.
  [[noreturn]] static void RaiseIllegalFunctionCall();

  // The text and `blanks` blanks after it, as one text.
  void PutTextAndBlanks(std::string_view text, std::size_t blanks, bool line_end) {
    const std::size_t length = text.size() + blanks;
    if (length > Room() || HasCodeBelow32(text)) {
      PutAnyTextAndLineEnd(text, blanks, line_end);
      return;
    }
    // Nearly every text: glyphs that land on the cursor's row. The cursor moves first, then the
    // text is stored or handed on: the bytes stored may alias the console's own state, which
    // is then not read back after them.
    const int row = row_;
    const int col = col_;
    col_ += static_cast<int>(length);
    if (!shows_cells_) {
      if (line_end) NewLine();
      output_.Text(text, blanks, line_end);
    } else if (line_end && row_ >= kScrollBottom) {
      StoreRow(row, col, text, blanks);  // stored before the line end scrolls it up
      NewLine();
    } else {
      if (line_end) NewLine();
      StoreRow(row, col, text, blanks);
    }
  }
  // The text and blanks under the fit rule, any characters, then a line end if asked.
  void PutAnyTextAndLineEnd(std::string_view text, std::size_t blanks, bool line_end);
  // A text under the fit rule (one that does not fit the rest of the row starts on a new one),
  // every character by its rules.
  void PutAnyText(std::string_view text, std::size_t blanks);
  // Every character of the text by its rules.
  void PutCharacters(std::string_view text);
  // Characters that all show as glyphs, wrapping at column 80.
  void PutGlyphs(std::string_view glyphs);
  void PutBlanks(std::size_t count);
  // Stores glyphs, then blanks, in the current attribute from (row, col) on; they fit the row.
  // Inline, for the progress screen's every call.
  void StoreRow(int row, int col, std::string_view glyphs, std::size_t blanks) {
    StoreCellRun(&screen_.At(row, col), glyphs, blanks, attr_);
  }
  // One of the codes below 32 that act instead of showing a glyph.
  void ActOnCode(std::uint8_t code);
  // Cells left on the cursor's row.
  std::size_t Room() const { return static_cast<std::size_t>(kCols + 1 - col_); }
  // To column 1 of the next row; from row 24 or 25 a line end scrolls rows 1-24 and goes to
  // row 24.
  void NewLine() {
    col_ = 1;
    if (row_ < kScrollBottom) {
      ++row_;
    } else {
      NewLineAtTheBottom();
    }
  }
  void NewLineAtTheBottom();
  void Scroll();

  TextScreen& screen_;
  ConsoleOutput& output_;
  // Whether the output shows the cells: only then are they stored.
  const bool shows_cells_;
  int row_ = 1;
  int col_ = 1;
  bool visible_ = false;
  int fore_ = 7;
  int back_ = 0;
  Attribute attr_ = 0x07;
};

// The print form of a number on the console, " 7 " or "-12 ": a sign position, the digits, one
// blank. Held in place, not in a text.
class NumberForm {
 public:
  explicit NumberForm(std::int16_t value);
  // Never more than the bytes held.
  std::string_view text() const {
    return std::string_view(bytes_, std::min<std::size_t>(size_, sizeof bytes_));
  }

 private:
  char bytes_[7];  // a sign position, at most five digits, one blank
  std::uint8_t size_;
};

// A text of n blanks (0-32767).
Text Blanks(int n);

}  // namespace quentix::console
