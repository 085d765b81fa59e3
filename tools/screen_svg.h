#pragma once

#include <string>

#include "console/text_screen.h"

namespace quentix::tools {

// Width and height of one cell in the picture, in SVG user units.
inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 19;

// The screen as an SVG picture of 800x475 units: each run of cells of one background colour in
// a row is a rect; each run of cells of one attribute that shows any glyph is one text element
// in a monospace font, from its first to its last glyph, stretched to exactly those cells.
// Colours are the 16 of the PC palette; the blink bit is shown as a steady foreground. Glyphs
// are code page 437 as Unicode.
std::string ScreenToSvg(const console::TextScreen& screen);

}  // namespace quentix::tools
