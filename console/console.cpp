/*
 * Carries out the console work that goes beyond a plain text landing on the cursor's row:
 * wrapping, control codes, scrolling, clearing and number forms. A text is first fitted to the
 * row, then cut at the codes that act; the stretches between are stored as glyphs, and each code
 * moves the cursor, rings or clears. The cursor follows the same path whether or not the output
 * shows cells, since only the cell stores depend on that.
 */
#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "console/cell_run.h"
#include "console/control_code_scan.h"
#include "files/failure.h"

namespace quentix::console {
namespace {

constexpr int kBell = 7;
constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kHome = 11;
constexpr int kFormFeed = 12;
constexpr int kReturn = 13;
constexpr int kRight = 28;
constexpr int kLeft = 29;
constexpr int kUp = 30;
constexpr int kDown = 31;

// The codes below 32 that act instead of showing their glyph.
constexpr std::uint32_t kActedUponCodes = (1u << kBell) | (1u << kTab) | (1u << kLineFeed) |
                                          (1u << kHome) | (1u << kFormFeed) | (1u << kReturn) |
                                          (1u << kRight) | (1u << kLeft) | (1u << kUp) |
                                          (1u << kDown);

// The unsigned cast keeps bytes from 128 up out of the negative range, and the test against 32
// comes first because a wider shift of the mask would be undefined.
bool IsActedUpon(char byte) {
  const auto c = static_cast<std::uint8_t>(byte);
  return c < 32 && ((kActedUponCodes >> c) & 1u) != 0;
}

constexpr std::string_view kBlankRow =
    "                                                                                ";
static_assert(kBlankRow.size() == kCols);

}  // namespace

void Console::RaiseIllegalFunctionCall() { RaiseFailure(FailureKind::kIllegalFunctionCall); }

// Screen and output are held by reference and used once more by the destructor, so both must
// outlive the console.
Console::Console(TextScreen& screen, ConsoleOutput& output)
    : screen_(screen), output_(output), shows_cells_(output.ShowsCells()) {}

Console::~Console() {
  try {
    Present();
  } catch (...) {
    // Destructors never throw; the display keeps its last frame.
  }
}

void Console::ClearScreen() {
  if (shows_cells_) {
    for (std::size_t i = 0; i < kCellCount; ++i) screen_.AtIndex(i) = Cell{32, attr_};
  }
  row_ = 1;
  col_ = 1;
  output_.ScreenCleared(attr_);
}

void Console::PutNumber(std::int16_t value, bool line_end) {
  PutText(NumberForm(value).text(), line_end);
}

void Console::PutBytes(std::string_view bytes) { PutCharacters(bytes); }

// The line end moves the cursor before the output is handed the text, the same order as in the
// inline path for plain texts.
void Console::PutAnyTextAndLineEnd(std::string_view text, std::size_t blanks, bool line_end) {
  PutAnyText(text, blanks);
  if (line_end) NewLine();
  if (!shows_cells_) output_.Text(text, blanks, line_end);
}

void Console::PutAnyText(std::string_view text, std::size_t blanks) {
  // At column 75 six cells are left, so a text of seven starts on the next row. From column 1 a
  // text longer than a row just wraps, without leaving an empty row first.
  if (text.size() + blanks > Room() && col_ != 1) NewLine();
  PutCharacters(text);
  PutBlanks(blanks);
}


void Console::WaitForKey() {
  output_.ArmKeyWait();
  Present();
  output_.WaitForKey();
}

void Console::Present() { output_.Present(screen_, cursor()); }


void Console::PutCharacters(std::string_view text) {
  while (!text.empty()) {
    const std::size_t glyphs =
        static_cast<std::size_t>(std::find_if(text.begin(), text.end(), IsActedUpon) - text.begin());
    PutGlyphs(text.substr(0, glyphs));
    if (glyphs == text.size()) return;
    ActOnCode(static_cast<std::uint8_t>(text[glyphs]));
    text.remove_prefix(glyphs + 1);
  }
}

void Console::PutGlyphs(std::string_view glyphs) {
  while (!glyphs.empty()) {
    // Wrapping waits for the next glyph, so a text ending in column 80 does not scroll by itself.
    // It also leaves at least one free cell, without which the loop would not advance.
    if (col_ > kCols) NewLine();
    const std::size_t taken = std::min(glyphs.size(), Room());
    if (shows_cells_) StoreRow(row_, col_, glyphs.substr(0, taken), 0);
    col_ += static_cast<int>(taken);
    glyphs.remove_prefix(taken);
  }
}

void Console::PutBlanks(std::size_t count) {
  while (count > 0) {
    const std::size_t part = std::min(count, kBlankRow.size());
    PutGlyphs(kBlankRow.substr(0, part));
    count -= part;
  }
}

void Console::ActOnCode(std::uint8_t code) {
  switch (code) {
    case kBell:
      output_.Bell();
      return;
    case kTab:
      // Writes at least one blank, then stops at column 9, 17 and so on; from column 9 it goes to
      // 17.
      do {
        PutGlyphs(" ");
      } while ((col_ - 1) % 8 != 0);
      return;
    // Each of the two codes ends the line by itself, so a return followed by a line feed moves
    // down two rows.
    case kLineFeed:
    case kReturn:
      NewLine();
      return;
    case kHome:
      row_ = 1;
      col_ = 1;
      return;
    case kFormFeed:
      ClearScreen();
      return;
    case kRight:
      if (col_ < kCols) {
        ++col_;
      } else if (row_ < kScrollBottom) {
        ++row_;
        col_ = 1;
      } else {
        col_ = kCols;
      }
      return;
    case kLeft:
      if (col_ > 1) {
        // The pending column 81 counts as 80, so one step left from it lands on 79.
        col_ = std::min(col_, kCols) - 1;
      } else if (row_ != 1 && row_ != kRows) {
        --row_;
        col_ = kCols;
      }
      return;
    case kUp:
      // Row 25 lies outside the scroll region, so the cursor does not climb out of it.
      if (row_ != 1 && row_ != kRows) --row_;
      return;
    case kDown:
      if (row_ < kScrollBottom) ++row_;
      return;
  }
}

// From row 24 or 25 a line end scrolls rows 1-24 and goes to row 24.
void Console::NewLineAtTheBottom() {
  row_ = kScrollBottom;
  Scroll();
}

void Console::Scroll() {
  if (!shows_cells_) return;
  // Going from the top down, each row is read before it is overwritten; row 25 is not touched.
  for (int row = 1; row < kScrollBottom; ++row) {
    for (int col = 1; col <= kCols; ++col) screen_.At(row, col) = screen_.At(row + 1, col);
  }
  for (int col = 1; col <= kCols; ++col) screen_.At(kScrollBottom, col) = Cell{32, attr_};
}

NumberForm::NumberForm(std::int16_t value) {
  const int wide = value;  // -32768 has its digits only in a wider type
  bytes_[0] = wide < 0 ? '-' : ' ';
  // The longest form, "-32768 ", fills all seven bytes: sign, five digits and the blank added
  // next.
  char* end = std::to_chars(bytes_ + 1, bytes_ + sizeof bytes_, std::abs(wide)).ptr;
  *end++ = ' ';
  size_ = static_cast<std::uint8_t>(end - bytes_);
}

Text Blanks(int n) {
  // Checked while still signed, as a negative count would turn into a huge size in the cast.
  if (n < 0 || n > static_cast<int>(kMaxTextLength))
    RaiseFailure(FailureKind::kIllegalFunctionCall);
  return Text(static_cast<std::size_t>(n), ' ');
}

}  // namespace quentix::console
