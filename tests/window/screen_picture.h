#pragma once

#include <cstdio>
#include <string>

#include "console/text_screen.h"

namespace quentix::testing {

// The characters of a block of cells as UTF-8 text, one line per row, each line after a "\n"
// (so a raw string that opens on a new line compares equal). The box-drawing and shade glyphs
// of code page 437 show as themselves; other codes outside printable ASCII show as '?'.
inline std::string CharacterPicture(const console::TextScreen& screen, int top, int left,
                                    int bottom, int right) {
  auto glyph = [](std::uint8_t ch) -> std::string {
    if (ch >= 32 && ch < 127) return std::string(1, static_cast<char>(ch));
    switch (ch) {
      case 176: return "░";
      case 179: return "│";
      case 183: return "╖";
      case 184: return "╕";
      case 186: return "║";
      case 187: return "╗";
      case 188: return "╝";
      case 189: return "╜";
      case 190: return "╛";
      case 191: return "┐";
      case 192: return "└";
      case 196: return "─";
      case 200: return "╚";
      case 201: return "╔";
      case 205: return "═";
      case 211: return "╙";
      case 212: return "╘";
      case 213: return "╒";
      case 214: return "╓";
      case 217: return "┘";
      case 218: return "┌";
      default: return "?";
    }
  };
  std::string picture;
  for (int row = top; row <= bottom; ++row) {
    picture += '\n';
    for (int col = left; col <= right; ++col) picture += glyph(screen.At(row, col).ch);
  }
  return picture + '\n';
}

// The attributes of a block of cells as two hex digits each, separated by blanks, one line per
// row in the same layout as CharacterPicture.
inline std::string AttributePicture(const console::TextScreen& screen, int top, int left,
                                    int bottom, int right) {
  std::string picture;
  for (int row = top; row <= bottom; ++row) {
    picture += '\n';
    for (int col = left; col <= right; ++col) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", screen.At(row, col).attr);
      if (col != left) picture += ' ';
      picture += hex;
    }
  }
  return picture + '\n';
}

// Fills every cell with one character and attribute, so that untouched cells stand out.
inline void FillScreen(console::TextScreen& screen, std::uint8_t ch, console::Attribute attr) {
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) screen.At(row, col) = console::Cell{ch, attr};
  }
}

}  // namespace quentix::testing
