#pragma once

#include <string_view>

namespace quentix::console {

// How colours reach the terminal: the 16 ANSI colours (whose shades the terminal's theme
// picks), the nearest entries of the 256-colour palette, or the exact colours as 24-bit RGB.
enum class ColorForm { kAnsi16, kPalette256, kTrueColor };

// How glyphs reach the terminal: UTF-8, or bytes below 128 only, box lines through the
// terminal's line-drawing set and every other glyph as an ASCII stand-in.
enum class GlyphForm { kUtf8, kAscii };

// What the terminal is told, as far as the environment says what it takes.
struct TerminalCapabilities {
  ColorForm colors = ColorForm::kAnsi16;
  GlyphForm glyphs = GlyphForm::kUtf8;
  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The capabilities that COLORTERM, TERM and the locale's character set (as nl_langinfo names
// it, "UTF-8" or "ANSI_X3.4-1968" ...) declare. Empty views stand for unset variables.
TerminalCapabilities CapabilitiesFrom(std::string_view colorterm, std::string_view term,
                                      std::string_view codeset);

// The character set a locale name such as "en_US.UTF-8" or "de_DE.ISO-8859-1@euro" names,
// empty when it names none ("C", "POSIX", "en_US").
std::string_view CodesetOfLocaleName(std::string_view name);

}  // namespace quentix::console
