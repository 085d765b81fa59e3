#pragma once

#include <cstdint>
#include <string>

namespace quentix::console {

// The Unicode character of a code page 437 glyph; control codes map to their PC glyphs
// (1 is U+263A), 0 to a blank, so no glyph is ever a control character.
char32_t Cp437Glyph(std::uint8_t code);

// Appends the UTF-8 bytes of a glyph.
void AppendGlyphUtf8(std::string& out, std::uint8_t code);

}  // namespace quentix::console
