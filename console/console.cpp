#include "console/console.h"

#include <algorithm>
#include <cstdlib>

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

void RequireRange(std::optional<int> value, int low, int high) {
  if (value && (*value < low || *value > high)) RaiseFailure(FailureKind::kIllegalFunctionCall);
}

}  // namespace

Console::Console(TextScreen& screen, ConsoleOutput& output) : screen_(screen), output_(output) {}

Console::~Console() {
  try {
    Present();
  } catch (...) {
    // Destructors never throw; the display keeps its last frame.
  }
}

void Console::ClearScreen() {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) screen_.At(row, col) = Cell{32, attr_};
  }
  row_ = 1;
  col_ = 1;
  output_.ScreenCleared(attr_);
  output_.Refresh(screen_, cursor());
}

void Console::SetColors(std::optional<int> fore, std::optional<int> back) {
  if (!fore && !back) RaiseFailure(FailureKind::kIllegalFunctionCall);
  RequireRange(fore, 0, 31);
  RequireRange(back, 0, 15);
  if (fore) fore_ = *fore;
  if (back) back_ = *back;
  attr_ = static_cast<Attribute>((fore_ & 0x0F) | ((back_ & 0x07) << 4) | ((fore_ & 0x10) << 3));
}

void Console::PlaceCursor(std::optional<int> row, std::optional<int> col,
                          std::optional<int> visible) {
  RequireRange(row, 1, kRows);
  RequireRange(col, 1, kCols);
  RequireRange(visible, 0, 1);
  if (row) row_ = *row;
  if (col) col_ = *col;
  if (visible) visible_ = *visible == 1;
  output_.Refresh(screen_, cursor());
}

void Console::PutText(std::string_view text, bool line_end) {
  output_.WriteText(text);
  // Fit rule: a text that does not fit the rest of the row starts on a new one.
  if (text.size() > static_cast<std::size_t>(kCols + 1 - col_) && col_ != 1) NewLine();
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
  if (line_end) {
    output_.LineEnd();
    NewLine();
  }
  output_.Refresh(screen_, cursor());
}

void Console::PutNumber(std::int16_t value, bool line_end) { PutText(NumberForm(value), line_end); }

void Console::WaitForKey() {
  Present();
  output_.WaitForKey();
}

void Console::Present() { output_.Present(screen_, cursor()); }

CursorState Console::cursor() const { return CursorState{row_, std::min(col_, kCols), visible_}; }

void Console::PutChar(std::uint8_t c) {
  switch (c) {
    case kBell:
      output_.Bell();
      return;
    case kTab:
      do {
        PutGlyph(32);
      } while ((col_ - 1) % 8 != 0);
      return;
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
        col_ = std::min(col_, kCols) - 1;
      } else if (row_ != 1 && row_ != kRows) {
        --row_;
        col_ = kCols;
      }
      return;
    case kUp:
      if (row_ != 1 && row_ != kRows) --row_;
      return;
    case kDown:
      if (row_ < kScrollBottom) ++row_;
      return;
    default:
      PutGlyph(c);
  }
}

void Console::PutGlyph(std::uint8_t c) {
  if (col_ > kCols) NewLine();
  screen_.At(row_, col_) = Cell{c, attr_};
  ++col_;
}

void Console::NewLine() {
  col_ = 1;
  if (row_ == kRows) {
    row_ = kScrollBottom;
    Scroll();
  } else if (row_ == kScrollBottom) {
    Scroll();
  } else {
    ++row_;
  }
}

void Console::Scroll() {
  for (int row = 1; row < kScrollBottom; ++row) {
    for (int col = 1; col <= kCols; ++col) screen_.At(row, col) = screen_.At(row + 1, col);
  }
  for (int col = 1; col <= kCols; ++col) screen_.At(kScrollBottom, col) = Cell{32, attr_};
}

Text NumberForm(std::int16_t value) {
  const int wide = value;
  Text form(1, wide < 0 ? '-' : ' ');
  form += std::to_string(std::abs(wide));
  form += ' ';
  return form;
}

Text Blanks(int n) {
  if (n < 0 || n > static_cast<int>(kMaxTextLength))
    RaiseFailure(FailureKind::kIllegalFunctionCall);
  return Text(static_cast<std::size_t>(n), ' ');
}

}  // namespace quentix::console
