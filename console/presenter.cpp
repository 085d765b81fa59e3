#include "console/presenter.h"

#include <algorithm>

#include "console/cp437.h"

namespace quentix::console {
namespace {

// ANSI colour number of each PC colour 0-7 (PC blue is ANSI 4, PC red is ANSI 1, ...).
constexpr std::array<int, 8> kAnsiColor = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseDisplay = "\x1b[2J";

void AppendCursorPosition(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

}  // namespace

std::string SgrParameters(Attribute attr) {
  const int fore = attr & 0x0F;
  const int back = (attr >> 4) & 0x07;
  std::string p = "0;";
  p += std::to_string((fore < 8 ? 30 : 90) + kAnsiColor[static_cast<std::size_t>(fore & 7)]);
  p += ';';
  p += std::to_string(40 + kAnsiColor[static_cast<std::size_t>(back)]);
  if (attr & 0x80) p += ";5";
  return p;
}

void Presenter::Resize(int rows, int cols) {
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  if (painted_) Invalidate();
}

void Presenter::ClearTerminal(Attribute attr) {
  clear_pending_ = true;
  clear_attr_ = attr;
}

void Presenter::Bell() { ++bells_; }

void Presenter::Invalidate() {
  // The clear keeps the colours of the console's last clear, so the terminal around the
  // screen looks as it did.
  clear_pending_ = true;
  attr_.reset();
  row_ = 0;
  col_ = 0;
  cursor_visible_.reset();
}

std::string Presenter::Frame(const TextScreen& screen, const CursorState& cursor) {
  const int rows = std::min(rows_, kRows);
  const int cols = std::min(cols_, kCols);
  if (clear_pending_) known_.fill(false);

  bool changed = clear_pending_;
  for (int row = 1; row <= rows && !changed; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const auto i = static_cast<std::size_t>((row - 1) * kCols + (col - 1));
      if (!known_[i] || !(shown_[i] == screen.AtIndex(i))) {
        changed = true;
        break;
      }
    }
  }
  const int cursor_row = std::min(cursor.row, rows_);
  const int cursor_col = std::min(cursor.col, cols_);
  const bool cursor_changed = cursor_visible_ != cursor.visible ||
                              (cursor.visible && (row_ != cursor_row || col_ != cursor_col));
  if (!changed && !cursor_changed && bells_ == 0) return {};

  std::string out;
  if (cursor_visible_ != false && (changed || !cursor.visible)) {
    out += kHideCursor;
    cursor_visible_ = false;
  }
  if (clear_pending_) {
    if (clear_attr_) {
      SetAttribute(out, *clear_attr_);
    } else {
      out += kResetAttributes;
      attr_.reset();
    }
    out += kEraseDisplay;
    clear_pending_ = false;
  }
  for (int row = 1; row <= rows && changed; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const auto i = static_cast<std::size_t>((row - 1) * kCols + (col - 1));
      const Cell& cell = screen.AtIndex(i);
      if (known_[i] && shown_[i] == cell) continue;
      MoveTo(out, row, col);
      SetAttribute(out, cell.attr);
      AppendGlyphUtf8(out, cell.ch);
      shown_[i] = cell;
      known_[i] = true;
      if (col < cols_) {
        ++col_;
      } else {
        // The terminal may now wait to wrap: its cursor is best placed afresh.
        row_ = 0;
        col_ = 0;
      }
    }
  }
  out.append(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  if (cursor.visible) {
    MoveTo(out, cursor_row, cursor_col);
    if (cursor_visible_ != true) out += kShowCursor;
    cursor_visible_ = true;
  }
  painted_ = true;
  return out;
}

std::string Presenter::Restore(const CursorState& cursor) const {
  std::string out(kResetAttributes);
  AppendCursorPosition(out, std::min(cursor.row, rows_), std::min(cursor.col, cols_));
  out += kShowCursor;
  return out;
}

void Presenter::MoveTo(std::string& out, int row, int col) {
  if (row == row_ && col == col_) return;  // Already there.
  AppendCursorPosition(out, row, col);
  row_ = row;
  col_ = col;
}

void Presenter::SetAttribute(std::string& out, Attribute attr) {
  if (attr_ == attr) return;
  out += "\x1b[";
  out += SgrParameters(attr);
  out += 'm';
  attr_ = attr;
}

}  // namespace quentix::console
