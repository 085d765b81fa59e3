#pragma once

#include <algorithm>
#include <concepts>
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
// "Illegal function call" and change nothing. Where the output never shows the screen
// (redirected standard output), the texts go to its byte stream and no cell is stored; the
// cursor and colours still follow every rule.
class Console {
 public:
  static constexpr int kScrollBottom = 24;
  // The output hears of the changes at least once per this many (see TellOutput).
  static constexpr int kChangesPerRefresh = 256;

  Console(TextScreen& screen, ConsoleOutput& output);
  // Presents the last picture, so the display shows it after the program ends.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Blanks every cell in the current attribute and homes the cursor.
  void ClearScreen();
  // Sets the present colours (fore 0-31, back 0-15); at least one must be given. (The optional
  // arguments here and below are taken by reference: one passed by value is built with two
  // stores and read back with one wider load, a stall on every call.)
  void SetColors(const std::optional<int>& fore, const std::optional<int>& back);
  // The same with both given, as the program always gives them. Inline, and with constant
  // arguments the checks fold away: the progress screen sets its colours for every call it
  // shows. (A template only so that a left-out `{}` still chooses the form above.)
  template <std::same_as<int> Fore, std::same_as<int> Back>
  void SetColors(Fore fore, Back back) {
    if (fore < 0 || fore > 31 || back < 0 || back > 15) RaiseIllegalFunctionCall();
    fore_ = fore;
    back_ = back;
    attr_ = AttributeOf(fore, back);
  }
  // Moves the cursor (row 1-25, col 1-80) and sets its visibility (0 or 1); left-out values stay.
  void PlaceCursor(const std::optional<int>& row, const std::optional<int>& col,
                   const std::optional<int>& visible = {});
  // The same with row and column given, the progress screen's form, eight times for every call
  // it shows: inline as SetColors is. The move alone is not told to the output: it shows with
  // the text that follows it, or at the next presentation.
  template <std::same_as<int> Row, std::same_as<int> Col>
  void PlaceCursor(Row row, Col col) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) RaiseIllegalFunctionCall();
    row_ = row;
    col_ = col;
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
  // rules for one character: no fit rule and no line end. They are not a text, so they never
  // join the stream of texts where the screen is not shown.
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
  // Fore bits 0-3, back bits 0-2 in 4-6, fore bit 4 as blink.
  static Attribute AttributeOf(int fore, int back) {
    return static_cast<Attribute>((fore & 0x0F) | ((back & 0x07) << 4) | ((fore & 0x10) << 3));
  }
  // Bad arguments are not carried out.
  [[noreturn]] static void RaiseIllegalFunctionCall();

  // The text and `blanks` blanks after it, as one text. Where the screen is never shown, a
  // text of glyphs that fits the rest of its row, nearly every text, is copied to the stream
  // and counted right here, inlined into the caller even where the compiler would not (a
  // seventh of the progress screen's cost per call); the others take the full way.
  [[gnu::always_inline]] void PutTextAndBlanks(std::string_view text, std::size_t blanks,
                                               bool line_end) {
    const std::size_t length = text.size() + blanks;
    if (length <= static_cast<std::size_t>(kCols + 1 - col_) && !HasCodeBelow32(text)) {
      if (plain_ != nullptr) {
        plain_->AppendText(text, blanks, line_end);
      } else if (length > 0) {  // an empty text stores nothing, also in the pending column 81
        StoreGlyphs(text, blanks);
      }
      col_ += static_cast<int>(length);
      if (line_end) NewLine();
      if (plain_ == nullptr) TellOutput();
      return;
    }
    PutAnyText(text, blanks, line_end);
  }
  // Stores a text of glyphs and the blanks after it from the cursor on, in the current
  // attribute; the caller has made sure they fit the row. The cursor stays.
  void StoreGlyphs(std::string_view text, std::size_t blanks) { StoreCellRun(&screen_.At(row_, col_), text, blanks, attr_); }
  void PutAnyText(std::string_view text, std::size_t blanks, bool line_end);
  void PutPlainText(std::string_view text, std::size_t blanks, bool line_end);
  void PutBlanks(std::size_t count);
  void AdvanceOverGlyphs(std::size_t count);
  void PutCharacters(std::string_view text);
  void PutChar(std::uint8_t c);
  void PutGlyph(std::uint8_t c);
  std::size_t PutGlyphRun(std::string_view text);
  void NewLine() {
    col_ = 1;
    if (row_ < kScrollBottom) {
      ++row_;
    } else {
      NewLineAtTheBottom();
    }
  }
  // From row 24 or 25 a line end scrolls rows 1-24 and goes to row 24.
  void NewLineAtTheBottom();
  void Scroll();
  // The output hears of changes 256 at a time: the progress screen makes eight for every call
  // it shows, so they reach it every 32 calls, microseconds apart, far more often than frames
  // are due, and each word to the output costs more than storing a short text. Present, before
  // every wait and at exit, shows the latest.
  void TellOutput() {
    if (++changes_untold_ < kChangesPerRefresh) return;
    changes_untold_ = 0;
    output_.Refresh(screen_, cursor());
  }

  TextScreen& screen_;
  ConsoleOutput& output_;
  // The output's stream of texts where the screen is never shown, else null.
  PlainTextBuffer* const plain_;
  int row_ = 1;
  int col_ = 1;
  bool visible_ = false;
  int fore_ = 7;
  int back_ = 0;
  Attribute attr_ = 0x07;
  int changes_untold_ = 0;
};

// The print form of a number on the console, " 7 " or "-12 ": a sign position, the digits, one
// blank. Held in place, not in a text.
class NumberForm {
 public:
  explicit NumberForm(std::int16_t value);
  // The bound is spelt out so that a copy inlined after this knows the size is under eight.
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
