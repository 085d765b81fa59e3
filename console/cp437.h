#pragma once

#include <cstdint>
#include <string>

namespace quentix::console {

// The Unicode character of a code page 437 glyph; control codes map to their PC glyphs
// (1 is U+263A), 0 to a blank, so no glyph is ever a control character.
char32_t Cp437Glyph(std::uint8_t code);

// Appends the UTF-8 bytes of a glyph.
void AppendGlyphUtf8(std::string& out, std::uint8_t code);

// A glyph written where only bytes below 128 may go: a box line (single or double) as the
// character of its shape in the terminal's line-drawing set, any other glyph as a close
// printable ASCII stand-in (e-acute as 'e', the full block as '#', 0 and 255 as blanks).
struct AsciiGlyph {
  char byte;
  bool line_drawing;  // `byte` is meant for the line-drawing set (ESC ( 0), not ASCII
};
AsciiGlyph Cp437AsciiGlyph(std::uint8_t code);

}  // namespace quentix::console
