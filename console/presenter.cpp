#include "console/presenter.h"

#include <algorithm>

#include "console/cp437.h"

namespace quentix::console {
namespace {

// ANSI colour number of each PC colour 0-7 (PC blue is ANSI 4, PC red is ANSI 1, ...).
constexpr std::array<int, 8> kAnsiColor = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours of the PC's VGA text mode, 0xRRGGBB, and the nearest entry of each in the
// 256-colour palette (its 6x6x6 cube or its grey ramp).
constexpr std::array<std::uint32_t, 16> kVgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr std::array<int, 16> kPalette256 = {
    16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231,
};

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseDisplay = "\x1b[2J";
constexpr std::string_view kEraseBelow = "\x1b[J";  // from the cursor to the end
constexpr std::string_view kLineDrawingOn = "\x1b(0";
constexpr std::string_view kLineDrawingOff = "\x1b(B";  // back to ASCII

void AppendCursorPosition(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

// ";38;..." for a foreground (base 38), ";48;..." for a background (base 48).
void AppendExtendedColor(std::string& p, int base, int pc_color, ColorForm form) {
  const auto i = static_cast<std::size_t>(pc_color);
  p += ';';
  p += std::to_string(base);
  if (form == ColorForm::kPalette256) {
    p += ";5;";
    p += std::to_string(kPalette256[i]);
    return;
  }
  p += ";2";
  for (const int shift : {16, 8, 0}) {
    p += ';';
    p += std::to_string((kVgaRgb[i] >> shift) & 0xFF);
  }
}

}  // namespace

std::string SgrParameters(Attribute attr, ColorForm form) {
  const int fore = attr & 0x0F;
  const int back = (attr >> 4) & 0x07;
  std::string p = "0";
  if (form == ColorForm::kAnsi16) {
    p += ';';
    p += std::to_string((fore < 8 ? 30 : 90) + kAnsiColor[static_cast<std::size_t>(fore & 7)]);
    p += ';';
    p += std::to_string(40 + kAnsiColor[static_cast<std::size_t>(back)]);
  } else {
    AppendExtendedColor(p, 38, fore, form);
    AppendExtendedColor(p, 48, back, form);
  }
  if (attr & 0x80) p += ";5";
  return p;
}

Presenter::Presenter(TerminalCapabilities capabilities) : capabilities_(capabilities) {
  // Built once: an attribute change then costs one append, however long its sequence.
  for (int attr = 0; attr < 256; ++attr) {
    sgr_[static_cast<std::size_t>(attr)] =
        "\x1b[" + SgrParameters(static_cast<Attribute>(attr), capabilities_.colors) + "m";
  }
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
    blank_from_clear_ = clear_attr_.has_value();
  }
  for (int row = 1; row <= rows && changed; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const auto i = static_cast<std::size_t>((row - 1) * kCols + (col - 1));
      const Cell& cell = screen.AtIndex(i);
      if (known_[i] && shown_[i] == cell) continue;
      MoveTo(out, row, col);
      SetAttribute(out, cell.attr);
      PutGlyph(out, cell.ch);
      blank_from_clear_ = blank_from_clear_ && cell.ch == ' ' && cell.attr == *clear_attr_;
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
  // Between frames the terminal is in its normal character set, whatever ends the program.
  SetLineDrawing(out, false);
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
  std::string out;
  if (capabilities_.glyphs == GlyphForm::kAscii) out += kLineDrawingOff;
  out += kResetAttributes;
  if (blank_from_clear_) out += kEraseDisplay;
  AppendCursorPosition(out, std::min(cursor.row, rows_), std::min(cursor.col, cols_));
  if (clear_below_cursor_ && !blank_from_clear_) out += kEraseBelow;
  out += kShowCursor;
  return out;
}

std::string Presenter::RestoreBelowPicture() const {
  std::string out;
  if (capabilities_.glyphs == GlyphForm::kAscii) out += kLineDrawingOff;
  out += kResetAttributes;
  if (rows_ > kRows) {
    AppendCursorPosition(out, kRows + 1, 1);
  } else {
    AppendCursorPosition(out, rows_, 1);
    out += '\n';  // from the last row a line feed scrolls the terminal; the column stays 1
  }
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
  out += sgr_[attr];
  attr_ = attr;
}

void Presenter::PutGlyph(std::string& out, std::uint8_t code) {
  if (capabilities_.glyphs == GlyphForm::kUtf8) {
    AppendGlyphUtf8(out, code);
    return;
  }
  const AsciiGlyph glyph = Cp437AsciiGlyph(code);
  SetLineDrawing(out, glyph.line_drawing);
  out += glyph.byte;
}

void Presenter::SetLineDrawing(std::string& out, bool on) {
  if (line_drawing_ == on) return;
  out += on ? kLineDrawingOn : kLineDrawingOff;
  line_drawing_ = on;
}

}  // namespace quentix::console
